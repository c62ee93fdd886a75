#pragma once
// What the first-start import hands to the results database: result rows built from the
// older per-game counters, and the stickers of the older sticker files. The results module
// implements this interface; until it is attached, PendingImport keeps what was imported so
// it can be handed over.
//
// An import step is stored all at once with its mark (commitImport): either every row and
// sticker of the step is there together with the mark, or none is. A start that finds the
// mark knows the step is done, whatever happened to the settings file that also says so.
#include <algorithm>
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

struct ImportedStickerList {
  int uid;
  std::vector<ImportedSticker> list;
};

// The data of one import step.
struct ImportBatch {
  std::vector<ImportedResultRow> rows;
  std::vector<ImportedStickerList> stickers;
};

class ResultsImport {
 public:
  virtual ~ResultsImport() = default;
  // One imported result row (note the order: minutes before right and wrong).
  virtual void init(int uid, const std::string& lesson, const std::string& date, double minutes,
                    double right, double wrong) = 0;
  // The imported stickers of one child, in file order.
  virtual void writeSticker(int uid, const std::vector<ImportedSticker>& stickers) = 0;
  // Whether an import step of this mark was stored here.
  virtual bool importMarked(const std::string& mark) = 0;
  // Stores the batch and the marks together, or nothing at all; true when stored.
  virtual bool commitImport(const std::vector<std::string>& marks, const ImportBatch& batch) = 0;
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
  bool importMarked(const std::string& mark) override {
    return std::find(marks.begin(), marks.end(), mark) != marks.end();
  }
  bool commitImport(const std::vector<std::string>& newMarks, const ImportBatch& batch) override {
    rows.insert(rows.end(), batch.rows.begin(), batch.rows.end());
    stickers.insert(stickers.end(), batch.stickers.begin(), batch.stickers.end());
    marks.insert(marks.end(), newMarks.begin(), newMarks.end());
    return true;
  }
  // Passes everything kept so far to the real target, in one step, and forgets it. When the
  // target cannot store it, it stays here.
  void handOver(ResultsImport& target) {
    if (rows.empty() && stickers.empty() && marks.empty()) return;
    if (!target.commitImport(marks, ImportBatch{rows, stickers})) return;
    rows.clear();
    stickers.clear();
    marks.clear();
  }

  using StickerList = ImportedStickerList;
  std::vector<ImportedResultRow> rows;
  std::vector<StickerList> stickers;
  std::vector<std::string> marks;
};

}  // namespace lumora
