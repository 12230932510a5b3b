#pragma once

// The words of a PDF with their boxes, as poppler's `pdftotext -bbox-layout` finds them: what a
// reader of the printed page sees, whatever drew it.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"

namespace tebus {

struct PdfWord {
  double left = 0, top = 0, right = 0, bottom = 0;  // pt from the page's top left corner
  std::string text;
  double Height() const { return bottom - top; }
};

struct PdfPage {
  double width = 0, height = 0;  // pt
  std::vector<PdfWord> words;
};

inline bool PdfToTextMissing() {
  return RunCommand("command -v pdftotext >/dev/null").status != 0;
}

namespace pdf_words {

// The number in attribute `name` of the tag starting at `at`.
inline double Attribute(const std::string& text, size_t at, const std::string& name) {
  const size_t start = text.find(name + "=\"", at);
  return start == std::string::npos ? 0 : std::atof(text.c_str() + start + name.size() + 2);
}

inline std::string Unescaped(std::string text) {
  for (const auto& [entity, letter] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&apos;", "'"},
                                       {"&amp;", "&"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), letter);
    }
  }
  return text;
}

}  // namespace pdf_words

// Every page of the PDF at `path` with its words in reading order; none when pdftotext fails.
inline std::vector<PdfPage> PdfWords(const std::string& path) {
  const CommandResult result = RunCommand("pdftotext -bbox-layout '" + path + "' - 2>/dev/null");
  std::vector<PdfPage> pages;
  if (result.status != 0) return pages;
  const std::string& xml = result.out;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 6, "<page ") == 0) {
      pages.push_back(
          {pdf_words::Attribute(xml, at, "width"), pdf_words::Attribute(xml, at, "height"), {}});
    } else if (xml.compare(at, 6, "<word ") == 0 && !pages.empty()) {
      const size_t textStart = xml.find('>', at) + 1;
      const size_t textEnd = xml.find("</word>", textStart);
      pages.back().words.push_back(
          {pdf_words::Attribute(xml, at, "xMin"), pdf_words::Attribute(xml, at, "yMin"),
           pdf_words::Attribute(xml, at, "xMax"), pdf_words::Attribute(xml, at, "yMax"),
           pdf_words::Unescaped(xml.substr(textStart, textEnd - textStart))});
    }
  }
  return pages;
}

}  // namespace tebus
