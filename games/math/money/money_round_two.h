#pragma once
// Stage two of the money game: the child sorts 8 notes of the chosen currency into one basket
// per note kind, then buys 4 things in the sports store, paying each price exactly with notes.
// The stage reports "level_completed" 2000 ms after the fourth payment (1000 ms to the praise,
// 1000 ms more).
#include "games/math/money/money_stage.h"

namespace lumora {

class MoneyRoundTwo : public MoneyStage {
 public:
  static constexpr double kPraiseMs = 1000;
  static constexpr std::size_t kNotes = 8;

  MoneyRoundTwo(App& app, StageParams params);
  void startFirstRound() override;
  void startSecondRound() override;

 protected:
  void storeDone() override;
};

}  // namespace lumora
