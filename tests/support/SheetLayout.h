#pragma once

// The calculation sheet as its reader sees it on paper: every word within the page's margins,
// no type larger than the title's, the chart's type no larger than the tables' text.

#include <string>
#include <vector>

#include "tests/support/PdfWords.h"

namespace tebus {

// The sheet's margins in pt, with a point of room for the antialiasing of a box's edge.
inline constexpr double kSheetSideMargin = 40 - 1;
inline constexpr double kSheetTopMargin = 34 - 1;
inline constexpr double kSheetBottomMargin = 30 - 1;
// The tallest word the sheet may have: its 15 pt title is about 17.5 pt high.
inline constexpr double kTallestSheetWord = 20;

namespace sheet_layout {

inline std::string Describe(size_t page, const PdfWord& word) {
  return "page " + std::to_string(page + 1) + ": '" + word.text + "' at (" +
         std::to_string(word.left) + ", " + std::to_string(word.top) + ")-(" +
         std::to_string(word.right) + ", " + std::to_string(word.bottom) + ")";
}

// The index of the word that is the heading "N. TITLE" of a section, or -1.
inline int Heading(const PdfPage& page, const std::string& title) {
  for (size_t i = 1; i < page.words.size(); ++i) {
    const std::string& number = page.words[i - 1].text;
    if (page.words[i].text == title && !number.empty() && number.back() == '.') {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace sheet_layout

// What is wrong with the pages of a sheet; empty when nothing is. `chartPages` counts the pages
// with a chart ("N. Wykres"), whose words below the heading and above the next section or the
// footer are the chart's.
inline std::vector<std::string> SheetLayoutFaults(const std::vector<PdfPage>& pages,
                                                  int* chartPages = nullptr) {
  using sheet_layout::Describe;
  std::vector<std::string> faults;
  if (pages.empty()) return {"no pages"};
  double tableText = 0;  // the height of the table's body text: "Nacisk" of "Siła hamowania"
  for (const PdfWord& word : pages.front().words) {
    if (word.text == "Nacisk") tableText = word.Height();
  }
  if (tableText == 0) faults.push_back("no table row 'Nacisk' on page 1");
  if (chartPages != nullptr) *chartPages = 0;
  for (size_t number = 0; number < pages.size(); ++number) {
    const PdfPage& page = pages[number];
    for (const PdfWord& word : page.words) {
      if (word.left < kSheetSideMargin || word.right > page.width - kSheetSideMargin ||
          word.top < kSheetTopMargin || word.bottom > page.height - kSheetBottomMargin) {
        faults.push_back("outside the margins: " + Describe(number, word));
      }
      if (word.Height() > kTallestSheetWord)
        faults.push_back("too tall: " + Describe(number, word));
    }
    const int chart = sheet_layout::Heading(page, "Wykres");
    if (chart < 0) continue;
    if (chartPages != nullptr) ++*chartPages;
    const int next = sheet_layout::Heading(page, "Podpisy");
    const double top = page.words[chart].bottom;
    // Down to the next section's number, or to the footer's rule 44 pt above the page's foot.
    const double bottom = next > chart ? page.words[next - 1].top : page.height - 44;
    for (const PdfWord& word : page.words) {
      if (word.top > top && word.bottom < bottom && word.Height() > tableText + 0.01) {
        faults.push_back("chart text taller than the table text: " + Describe(number, word));
      }
    }
  }
  return faults;
}

}  // namespace tebus
