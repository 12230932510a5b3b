#pragma once

// Vehicle files: a vehicle and its test settings kept as Member=Value lines, read and written by
// the window and by tebus-cli alike.
//
//   # TEBUS 0.1.0.198
//   DecimalMark = ,
//   Mass = 80
//   CylinderSize = 16"
//   BlockMaterial = 8   # PKP yBg
//
// Blank lines are skipped and '#' starts a comment that runs to the end of the line. Blanks
// around a line, its member and its value are dropped; Windows line ends and a leading UTF-8
// byte order mark are accepted. A value in double quotes is taken as written, with \" \\ \n \r
// \t and \xHH escapes, so a text with outer blanks, '#' or a line break survives a round trip.
//
// "DecimalMark = ," says which mark the file's number texts are written with. A file read under
// another mark has every text that is a number under the file's mark rewritten with the mark in
// force, so it gives the same values on a machine with either mark; any other text (16", a typo)
// stays exactly as written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Assignment.h"
#include "core/Errors.h"
#include "core/Fields.h"

namespace tebus {

// A vehicle file the program refuses: "FILE:LINE: what is wrong", or "FILE: what is wrong" for
// a fault of the whole file (line 0).
class EVehicleFileError : public Exception {
 public:
  EVehicleFileError(const std::string& fileName, long long line, const std::string& reason);

  long long line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  long long line_;
  std::string reason_;
};

// No vehicle file comes near this size (a full file is under 1 kB): a bigger one is refused
// before it is read, not held in memory.
inline constexpr std::size_t kMaxVehicleFileBytes = 1024 * 1024;

// The double-quoted text that starts `text` (its first character is '"') with its escapes undone,
// as a vehicle file's quoted value is read; `end` is set past the closing quote. Raises
// EQuotedTextError naming what is wrong. For other files written by the same rules (consists).
class EQuotedTextError : public Exception {
  using Exception::Exception;
};
std::string UnquotedText(std::string_view text, std::size_t& end);

// Whether a list member's item index must name an entry of its list. The window's lists cannot
// select anything else; the headless field table keeps any index, as the command line always
// has.
enum class TItemIndexCheck { Any, InList };

// The file's assignments in file order, the number texts in the mark in force (see above). Each
// line is checked as an assignment on the command line is (known member, an integer item index,
// a flag 0 or 1); the first bad line raises EVehicleFileError. Reads no file and touches no
// field: `content` is the file's text, `fileName` only names it in messages.
std::vector<TAssignment> ParseVehicleFile(std::string_view content, const std::string& fileName,
                                          TItemIndexCheck check = TItemIndexCheck::Any);

// The text of a vehicle file holding every field the run and the calculator read, in field
// order: texts verbatim, selections, flags and the test settings (a field written only when set
// is left out at its stock value, which a file without it gives). The first line names the
// program's version, the second the decimal mark in force; a comment at the end gives "Nacisk"
// and "N/Q" as shown, which are not read back (the calculator computes them from the inputs).
std::string VehicleFileText(TParameterFields& fields);

// The text of a vehicle file saved over `original` (the file as read, which ParseVehicleFile
// took; otherwise EVehicleFileError names `fileName`): every byte stays as written (comments,
// blank lines, order, blanks, line ends, the byte order mark) except where the file now gives
// another value than the fields hold. There only the value is replaced, in the last line of
// its member (the one that counts), quoted as VehicleFileText quotes it and with a number text
// written in the file's own DecimalMark. A member of VehicleFileText that the file lacks, and
// whose value is not the stock one a file without it gives, is added at its end, in field order.
// When anything changes, a "# Nacisk = ... kN, N/Q = ..." comment line in exactly the form
// VehicleFileText writes shows the new results; no other comment is touched. A file whose values
// all equal the fields comes back byte for byte.
std::string UpdatedVehicleFileText(std::string_view original, const std::string& fileName,
                                   TParameterFields& fields);

}  // namespace tebus
