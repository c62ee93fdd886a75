// The lesson-plan file "lastlessonplan.txt".
#include "FuzzInput.h"

#include "app/lesson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lines = lumora::fuzz::linesOf(lumora::fuzz::textOf(data, size));
  auto plan = lumora::Lesson::parsePlanFile(lines);
  // What is written back reads back the same.
  auto again = lumora::Lesson::parsePlanFile(lumora::fuzz::linesOf(lumora::Lesson::planFileText(plan)));
  if (again != plan) __builtin_trap();
  return 0;
}
