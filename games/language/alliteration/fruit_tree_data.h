#pragma once
// The eight fruit kinds of the alliteration game and how each is laid out: its tree, its
// fruit, the word label on the fruit, the six spots on the tree and the three basket slots
// with the curve each slot's fruit pours along into the pie machine.
#include <map>
#include <string>
#include <vector>

namespace lumora::alliteration {

struct Spot {
  float x = 0, y = 0;
};

// A basket slot: its offset from the basket's centre and the control points of its pour path
// (offsets from where the fruit sits in the basket).
struct BasketSlot {
  float x = 0, y = 0;
  std::vector<float> xv, yv;
  float distanceFactor = 0.1f;
};

struct FruitKindLayout {
  struct Tree {
    std::string path;
    float width = 0, height = 0, scale = 1, x = 0, y = 0;
  } tree;
  struct Fruit {
    std::string path;
    float width = 0, height = 0, scale = 1, basketScale = 1;
  } fruit;
  struct Label {
    float allowedWidth = 200, x = 0, y = 0;
  } fruitTextPrms;
  std::vector<Spot> fruitPositions;            // six, offsets from the tree's centre
  std::vector<BasketSlot> fruitBasketPositions;  // three
};

// "apple", "banana", "cherry", "lemon", "pear", "plum", "raspberry", "strawberry".
const std::vector<std::string>& getFruitNames();
const std::map<std::string, FruitKindLayout>& getTreeFruitPrms();
// The layout of a kind; an unknown kind gives the apple's.
const FruitKindLayout& layoutOf(const std::string& kind);

}  // namespace lumora::alliteration
