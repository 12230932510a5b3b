#pragma once

// An output stream over a file descriptor that remembers why a write failed. Standard streams
// over a full disk or a closed descriptor only set a failure bit; an engineer needs the system's
// reason ("No space left on device") and must never be told a cut file was written.

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace tebus {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // The errno of the first failed write, 0 while every write has succeeded.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool WriteAll(const char* data, std::size_t count);
  bool FlushBuffer();

  int descriptor_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// A stream over a descriptor it does not own (standard output, say).
class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor);
  // Flushes; the errno of the first failed write, or 0.
  int Flush();

 private:
  DescriptorBuffer buffer_;
};

// "No space left on device", or "unknown error" for 0.
std::string ErrorText(int error);

}  // namespace tebus
