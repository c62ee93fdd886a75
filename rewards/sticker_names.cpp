/*
 * Keeps two fixed lists of sticker names and answers whether a given name stands in one of them.
 * Both lists are built on first use and then live until the program ends, so the returned
 * references stay valid. Animated names are bare words and still names carry a folder and a slash,
 * so one name can match at most one list. A lookup walks its list from the front and compares
 * whole strings, case included.
 */
#include "rewards/sticker_names.h"

#include <algorithm>
#include <initializer_list>

namespace lumora {

namespace {

// Appends to what is already there, so the order of the calls is the order of the pool: "stickers"
// with "acorn" becomes "stickers/acorn".
void addFolder(std::vector<std::string>& out, const char* folder, std::initializer_list<const char*> names) {
  for (const char* n : names) out.push_back(std::string(folder) + "/" + n);
}

// One folder may come up in several calls. The order and the repeats are part of the result, so
// entries are neither sorted nor merged.
std::vector<std::string> makeStillPool() {
  std::vector<std::string> pool;
  addFolder(pool, "stickers",
            {"acorn", "airplane", "alligator", "balloon", "bananas", "bat", "bear", "bird", "cake", "castle",
             "cat", "cheese", "chicken", "cow", "diamond", "dog", "dolphin", "dress", "duck", "elephant",
             "elk",
             "fish", "fox", "frog", "gift", "giraffe", "goat", "heart", "helmet", "horse", "iguana", "jeans",
             "jump", "king", "kite", "leaf", "lion", "mouse", "octopus", "owl", "panda", "pencil", "penguin",
             "pig", "pineapple", "queen", "rabbit", "rainbow", "rocket", "scissors", "seahorse", "snake",
             "squirrel", "star", "tiger", "tree", "truck", "turkey", "turtle", "wagon", "whale", "windmill",
             "apple", "coconut", "grapes", "lemon", "watermelon", "orange", "fish1", "fish2", "fish3",
             "fish4",
             "fish5", "fish6", "rocket2", "sun2", "sun3", "tree2", "harp", "boat", "hotair", "motorcycle",
             "soccerball", "basketball", "cottoncandy", "firetruck", "football", "greendino",
             "purplebutterfly", "redcar", "yellowcar", "ostrich"});
  addFolder(pool, "alphabet",
            {"bubble_blue", "bubble_green", "bubble_purple", "bubble_red", "bubble_yellow", "star_blue",
             "star_green", "star_purple", "star_red", "star_yellow"});
  addFolder(pool, "alphaorder", {"planet1"});
  addFolder(pool, "directions",
            {"pirate1", "pirate2", "pirate3", "pirate4", "bird", "flag", "island", "sword1", "sword2",
             "spyglass", "treasure", "sm_map"});
  addFolder(pool, "numbers",
            {"player1", "player2", "player3", "player4", "player5", "ufo1", "ufo2", "ufo3", "ufo4"});
  // These three names are already in the pool from the longer "alphabet" call above. The repeats
  // lengthen the pool and shift what follows, but change no lookup.
  addFolder(pool, "alphabet", {"star_blue", "star_red", "star_green"});
  addFolder(pool, "candy", {"bean_blue", "bean_red", "lollipop_green"});
  addFolder(pool, "suffixes", {"asteroid1", "asteroid2", "asteroid3", "asteroid4", "asteroid5"});
  addFolder(pool, "oceans", {"fish1", "fish3", "fish4", "fish5", "fish6"});
  addFolder(pool, "stickers", {"germ1", "germ2", "germ3"});
  addFolder(pool, "vowels", {"ship1", "ship2", "ship3", "ship4"});
  return pool;
}

// An empty name gives false, since neither list has an empty entry.
bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

const std::vector<std::string>& animatedStickerNames() {
  static const std::vector<std::string> names = {
      "vehicle1", "vehicle2", "vehicle5", "run2",     "pogo",      "dino2",   "run",      "lion",
      "duck",     "bird1",    "bird2",    "cat2",     "trex",      "pirate",  "torch",    "key_gold",
      "key_blue", "star_gold", "star_blue", "coin1",  "coin2",     "sheep",   "donkey",   "elephant",
      "zebra",    "turtle",   "sheep2",   "rooster",  "horse",     "giraffe", "dog",      "dino",
      "chicken",  "cat",      "horse2",   "dino3",    "butterfly_orange"};
  return names;
}

const std::vector<std::string>& stillStickerPool() {
  // The static is filled once, on the first call; later calls return the same vector.
  static const std::vector<std::string> pool = makeStillPool();
  return pool;
}

bool isAnimatedStickerName(std::string_view name) { return contains(animatedStickerNames(), name); }
bool isStillStickerName(std::string_view name) { return contains(stillStickerPool(), name); }
// "lion" passes through the first list, "stickers/lion" through the second, and "stickers/"
// through neither.
bool isKnownStickerName(std::string_view name) {
  return isAnimatedStickerName(name) || isStillStickerName(name);
}

}  // namespace lumora
