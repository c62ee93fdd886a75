#pragma once
// What the first-start import hands to the results database: result rows built from the
// older per-game counters, and the stickers of the older sticker files. The results module
// implements this interface; until it is attached, PendingImport keeps what was imported so
// it can be handed over.
#include <string>
#include <vector>

namespace lumora {

struct ImportedSticker {
  std::string name;
  double x = 0, y = 0;
  bool sprite = false;
};

struct ImportedResultRow {
  int uid = 0;
  std::string lesson;
  std::string date;  // "%Y-%m-%d"
  double minutes = 0, right = 0, wrong = 0;
};

class ResultsImport {
 public:
  virtual ~ResultsImport() = default;
  // One imported result row (note the order: minutes before right and wrong).
  virtual void init(int uid, const std::string& lesson, const std::string& date, double minutes,
                    double right, double wrong) = 0;
  // The imported stickers of one child, in file order.
  virtual void writeSticker(int uid, const std::vector<ImportedSticker>& stickers) = 0;
};

// Keeps imported data in memory until the results database takes it (handOver).
class PendingImport : public ResultsImport {
 public:
  void init(int uid, const std::string& lesson, const std::string& date, double minutes, double right,
            double wrong) override {
    rows.push_back({uid, lesson, date, minutes, right, wrong});
  }
  void writeSticker(int uid, const std::vector<ImportedSticker>& list) override {
    stickers.push_back({uid, list});
  }
  // Passes everything kept so far to the real target and forgets it.
  void handOver(ResultsImport& target) {
    for (const auto& r : rows) target.init(r.uid, r.lesson, r.date, r.minutes, r.right, r.wrong);
    for (const auto& s : stickers) target.writeSticker(s.uid, s.list);
    rows.clear();
    stickers.clear();
  }

  struct StickerList {
    int uid;
    std::vector<ImportedSticker> list;
  };
  std::vector<ImportedResultRow> rows;
  std::vector<StickerList> stickers;
};

}  // namespace lumora
