// qel.showStickers: opens the sticker book (rewards/stickerbook/stickerbook.h).
#include "rewards/stickerbook/stickerbook.h"
#include "toolkit/qel.h"

namespace lumora {

void QelLibrary::showStickers() { showStickerBook(app_); }

}  // namespace lumora
