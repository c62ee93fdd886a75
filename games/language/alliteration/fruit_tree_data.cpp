/*
 * Turns one compact table row per fruit kind into the full layouts that the stages read. Names and
 * layouts both come from the same rows, so a new kind needs just one row, plus its pictures. Each
 * table is built on the first call and then kept, so the references handed out stay valid while
 * the program runs.
 */
#include "games/language/alliteration/fruit_tree_data.h"

namespace lumora::alliteration {

namespace {

// The rows are filled by position, so a field added or moved here must be added or moved in every
// row. fruitScale applies on the tree, and basketScale takes its place in the basket; the two are
// not multiplied.
struct KindRow {
  const char* name;
  float treeW, treeH, treeScale, treeX, treeY;
  float fruitW, fruitH, fruitScale, basketScale;
  float labelX, labelY;
  float slotX[3];
  Spot spots[6];
};

// One row per kind, in the order of getFruitNames().
const KindRow kRows[] = {
    {"apple", 1023, 1272, 0.75f, 100, 100, 170, 213, 0.8f, 0.65f, 0, 10, {-90, 0, 90},
     {{-260, -330}, {-20, -400}, {230, -360}, {330, -160}, {110, -40}, {-150, -120}}},
    {"banana", 1398, 1192, 0.75f, 120, 60, 177, 118, 1, 0.9f, 0, 10, {-80, -10, 70},
     {{-360, -260}, {-80, -300}, {280, -260}, {330, -60}, {20, -40}, {-250, -20}}},
    {"cherry", 1284, 1236, 0.7f, 120, 60, 183, 160, 1, 0.7f, 0, 26, {-70, -10, 70},
     {{-250, -360}, {0, -300}, {280, -260}, {350, -60}, {20, -40}, {-250, -100}}},
    {"lemon", 1205, 1279, 0.7f, 120, 60, 154, 206, 1, 0.7f, 20, 26, {-90, -10, 70},
     {{-250, -360}, {0, -300}, {280, -260}, {350, -60}, {20, -40}, {-250, -100}}},
    {"pear", 1290, 1226, 0.7f, 120, 60, 119, 163, 1, 0.78f, 0, 16, {-90, -5, 80},
     {{-280, -360}, {0, -300}, {280, -300}, {350, -60}, {20, -40}, {-250, -20}}},
    {"plum", 1128, 1185, 0.7f, 120, 60, 207, 225, 0.7f, 0.6f, 0, 6, {-90, 0, 90},
     {{-280, -260}, {0, -340}, {280, -220}, {350, 0}, {60, -100}, {-200, -20}}},
    {"raspberry", 1342, 1250, 0.7f, 120, 60, 165, 230, 0.7f, 0.8f, 0, 6, {-90, 0, 90},
     {{-280, -260}, {0, -340}, {280, -220}, {350, 0}, {60, -100}, {-200, -20}}},
    {"strawberry", 1356, 627, 0.8f, 180, 60, 96, 133, 1.2f, 1, 0, 6, {-90, 0, 90},
     {{-280, -200}, {0, -240}, {280, -160}, {350, 0}, {60, -40}, {-200, 20}}},
};

constexpr float kSlotY = 50;
constexpr float kAllowedWidth = 200;

// The pour paths are the same for every kind.
const std::vector<float> kPourX[3] = {{0, -140, -280}, {0, -160, -360}, {0, -220, -440}};
// Entry i here pairs with entry i of kPourX to make the control points for slot i: the first
// slot's are (0, 0), (-140, -100) and (-280, 20).
const std::vector<float> kPourY[3] = {{0, -100, 20}, {0, -160, 40}, {0, -160, 20}};

FruitKindLayout layoutFrom(const KindRow& r) {
  FruitKindLayout l;
  std::string name = r.name;
  l.tree = {"images/alliteration/" + name + "_tree.png", r.treeW, r.treeH, r.treeScale, r.treeX, r.treeY};
  l.fruit = {"images/alliteration/" + name + ".png", r.fruitW, r.fruitH, r.fruitScale, r.basketScale};
  l.fruitTextPrms = {kAllowedWidth, r.labelX, r.labelY};
  l.fruitPositions.assign(std::begin(r.spots), std::end(r.spots));
  for (int i = 0; i < 3; ++i) l.fruitBasketPositions.push_back({r.slotX[i], kSlotY, kPourX[i], kPourY[i], 0.1f});
  return l;
}

}  // namespace

const std::vector<std::string>& getFruitNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& r : kRows) n.emplace_back(r.name);
    return n;
  }();
  return names;
}

const std::map<std::string, FruitKindLayout>& getTreeFruitPrms() {
  static const std::map<std::string, FruitKindLayout> table = [] {
    std::map<std::string, FruitKindLayout> t;
    // Names must be unique: emplace keeps the first row of a name and ignores a later one, while
    // getFruitNames() would list both.
    for (const auto& r : kRows) t.emplace(r.name, layoutFrom(r));
    return t;
  }();
  return table;
}

const FruitKindLayout& layoutOf(const std::string& kind) {
  const auto& t = getTreeFruitPrms();
  auto it = t.find(kind);
  // Uses at(), which throws if the key is absent, so the apple row must stay in the table.
  return it != t.end() ? it->second : t.at("apple");
}

}  // namespace lumora::alliteration
