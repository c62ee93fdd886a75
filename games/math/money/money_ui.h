#pragma once
// The display pieces the three money stages build from: a labelled basket for a coin or note
// kind, a coin or note picture that can grow, fly and fade, the pay tray of ten pieces, and a
// store item with its price tag. They decide nothing about the game: the stages place them,
// listen to them and keep the score.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/display/Group.h"
#include "engine/tween/Tween.h"
#include "games/math/money/money_data.h"

namespace eng {
class Image;
}

namespace lumora {

class App;
class CustomText;
class GameStage;

namespace money_ui {

inline constexpr float kBasketSide = 190;
inline constexpr float kBasketLabelSize = 38;
inline constexpr float kBasketLabelBorder = 3;

// A basket image ("images/money/basket_1..5.png", a square of 190 x scale) with the kind's
// name written near its rim. The group's origin is the basket's centre.
class Basket : public eng::Group {
 public:
  std::string id;     // the img of the kind it takes
  std::string voice;  // the kind's clip stem
  float side = kBasketSide;
  std::shared_ptr<eng::Image> image;
  std::shared_ptr<CustomText> label;
};
std::shared_ptr<Basket> getBasket(App& app, const CurrencyPiece& kind, float scale = 1);

// A coin or note picture ("images/money/" + img + ".png" at width x height, scaled).
class Piece : public eng::Group {
 public:
  Piece(GameStage& stage, const CurrencyPiece& row);
  void scaleUp();    // the picture's scale becomes the start scale + 0.25
  void scaleDown();  // back to the start scale
  void hide();       // fades to alpha 0 in 150 ms
  void move(float x, float y);  // to (x, y) in 100 ms
  void moveAndHide(float x, float y);
  void stop();  // cancels the move and fade still running

  CurrencyPiece row;
  std::shared_ptr<eng::Image> image;
  float startScale = 1;
  eng::Vec2 start;         // where the stage laid it
  bool completed = false;  // sorted into its basket
  bool pressed = false;    // paid with (pay tray)

 private:
  GameStage& stage_;
  eng::TweenId moveTween_ = 0, hideTween_ = 0;
};

// Lays pieces in rows of perRow, side by side with `gap` between neighbouring pictures, each row
// centred on x = 0, the rows `rowGap` apart from y = 0 down; row r's pieces go into rowGroup(r).
// Each piece's start is where it was laid. Returns the widest row's width and the block's height.
struct RowsSize {
  float width = 0, height = 0;
};
RowsSize layPieceRows(const std::vector<std::shared_ptr<Piece>>& pieces, std::size_t perRow, float gap, float rowGap,
                      const std::function<eng::Group&(std::size_t row)>& rowGroup);

inline constexpr float kTrayScale = 0.75f;
inline constexpr float kTrayGap = 40;
inline constexpr float kTrayRowGap = 20;
inline constexpr std::size_t kTrayRow = 5;

// The pay tray: one piece per entry, five to a row, the whole drawn at 0.75 (less when that
// would be wider than maxWidth), centred on the tray's origin and hanging below it. A touch
// that ends on a piece counts once in the tray's life and only while canPress() says so: the
// piece fades out and listener gets its row.
class StoreCurrency : public eng::Group {
 public:
  struct Setup {
    std::vector<CurrencyPiece> priceList;
    std::function<bool()> canPressCurrency;  // none: never
    std::function<void(const CurrencyPiece&)> listener;
    float maxWidth = 0;  // 0: no limit
  };
  static std::shared_ptr<StoreCurrency> init(GameStage& stage, Setup setup);
  void stop();
  const std::vector<std::shared_ptr<Piece>>& pieces() const { return pieces_; }

 private:
  Setup setup_;
  std::shared_ptr<eng::Group> block_;
  std::vector<std::shared_ptr<Piece>> pieces_;
};

inline constexpr float kItemScale = 0.7f;
inline constexpr float kTagW = 159, kTagH = 92.22f, kTagGap = 16, kTagPadding = 10;
inline constexpr float kPriceSize = 46, kPriceBorder = 2;
inline constexpr double kPriceFadeMs = 200;

// A store item: its picture at 0.7 of its size and, 16 below it, the price tag. The group's
// origin is the middle of the bottom of its content (the tag's lower edge), so items placed at
// one y stand on one line. Without a price tag text the tag is hidden until showPrice.
class StoreObject : public eng::Group {
 public:
  static std::shared_ptr<StoreObject> init(GameStage& stage, const StoreItem& item);
  bool isPriceSet() const { return priceSet_; }
  void showPrice(const std::string& text, std::function<void()> onComplete = {});
  void setActive() { active_ = true; }
  bool getActive() const { return active_ && !hidden_; }
  void hide(const std::function<void()>& callback = {});
  bool isHidden() const { return hidden_; }
  void stop();
  // The height of its content (picture, gap and tag).
  float contentHeight() const { return contentH_; }
  std::string priceText() const;
  const std::shared_ptr<eng::Group>& tag() const { return tag_; }

  StoreItem item;
  double value = 0;  // the price it carries in the budget part

  explicit StoreObject(GameStage& stage) : stage_(&stage) {}

 private:
  void setPriceText(const std::string& text);
  GameStage* stage_;
  std::shared_ptr<eng::Image> image_;
  std::shared_ptr<eng::Group> tag_;
  std::shared_ptr<CustomText> price_;
  float contentH_ = 0;
  bool priceSet_ = false, active_ = false, hidden_ = false;
  eng::TweenId fade_ = 0;
};

}  // namespace money_ui
}  // namespace lumora
