#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "read/Findings.h"
#include "text/CodePage.h"
#include "text/Text.h"

namespace tavrin {

class TextDecoder;

// A line of a log whose bytes were not all text: NULs, which a crash while the log was written
// leaves where the file system had allocated room but nothing was written, or bytes that are
// not valid in the log's encoding.
struct DamagedLine {
  int line;                // 1-based
  std::size_t nuls = 0;    // bytes of NULs left out of the line (at most SIZE_MAX)
  bool undecoded = false;  // not valid in the encoding (see UndecodedReading)
  bool operator==(const DamagedLine&) const = default;
};

// Reads a log a slice of bytes at a time and hands out its lines in order, decoded by a
// TextDecoder chosen by the byte-order mark:
//   - a UTF-8 byte-order mark, or no mark where the chosen code page is UTF-8: each line as
//     UTF-8 where all of it is valid UTF-8, else by the fallback: the chosen code page where it
//     is not UTF-8, the legacy code page of the user's UTF-8 (CodePage::System()), or else
//     UTF-8 with U+FFFD for each ill-formed sequence;
//   - a UTF-16 LE or BE mark: two bytes a unit, an odd last byte dropped; a mark followed by
//     one byte fails with "No mapping for the Unicode character exists in the target
//     multi-byte code page";
//   - no mark: the chosen code page, the bytes it does not map becoming its replacement
//     characters.
// Lines end at CR LF, CR or LF. A NUL is left out of its line, so a run of NULs on a line of
// its own gives an empty line; DamagedLines() names the lines that held NULs or bytes that
// were not valid. A large log never exists whole, neither as bytes nor as text, and a run of
// NULs is folded into one as it is read, so that it takes no memory however long it is.
class LogLineReader {
 public:
  static constexpr std::size_t kSliceBytes = std::size_t{1} << 18;

  // What may be read by name.
  enum class Opens {
    kAnything,   // pipes and devices too, waiting for them as long as they take
    kFilesOnly,  // what can be read without waiting for another program: a named pipe, a
                 // socket or a device fails with "Cannot open file ..." and says what it is
  };

  // Opens the file. Throws Error "Cannot open file ..."; a folder fails the same way at the
  // first Next, and a read that fails later with "Cannot read file ...".
  LogLineReader(const std::filesystem::path& file, const CodePage& code_page,
                std::size_t slice_bytes = kSliceBytes, Opens opens = Opens::kAnything);

  // Reads an open descriptor, such as standard input; a read fails with "Cannot read <name>.
  // <reason>".
  LogLineReader(FileDescriptor fd, TextView name, const CodePage& code_page,
                std::size_t slice_bytes = kSliceBytes);

  ~LogLineReader();
  LogLineReader(const LogLineReader&) = delete;
  LogLineReader& operator=(const LogLineReader&) = delete;

  // Sets `line` to the next line and returns true, or returns false after the last line.
  // The view stays valid until the next call. Throws Error.
  bool Next(TextView& line);

  // False when the line handed out last ended at the end of the log without a line end.
  bool LineEnded() const { return window_.line_ended; }

  // The size in bytes of a regular file, else 0: how much room a reader of the whole log may
  // reserve.
  std::uint64_t FileSize() const { return source_.size; }

  // The lines handed out so far that held NULs or bytes that were not valid, in order.
  const std::vector<DamagedLine>& DamagedLines() const { return damage_.lines; }

  // How the lines that held bytes that were not valid were read.
  UndecodedReading HowUndecodedWereRead() const;

 private:
  // The file and how much of it has been read.
  struct Source {
    FileDescriptor fd;
    std::filesystem::path file;  // empty for a descriptor given by its name
    Text name;
    std::size_t slice_bytes;
    // 64 bits wide on every processor: a log can outgrow a 32-bit size_t.
    std::uint64_t size = 0;  // of a regular file, else 0
    std::uint64_t read = 0;
    bool at_end = false;
  };
  // Bytes read but not yet decoded. Each run of NULs in them, and in the text not yet
  // scanned, stands as one NUL whose run's length in bytes waits in `nul_runs`.
  struct Pending {
    std::string bytes;
    std::size_t nul_bytes = 0;  // the width of a NUL where runs are folded, else 0
    std::deque<std::uint64_t> nul_runs;
  };
  // The decoded text, from the start of the first line not yet handed out.
  struct Window {
    Text text;
    std::uint64_t dropped = 0;  // code units decoded before `text`
    std::size_t next = 0;       // where the next line starts
    std::size_t scanned = 0;    // up to here, from `next`, no line break
    bool decoded_all = false;
    bool ended = false;
    bool line_ended = true;  // the line handed out last ended with CR or LF
  };
  // What was damaged: in the line being scanned, and in the lines handed out.
  struct Damage {
    std::uint64_t line_nuls = 0;        // bytes of NULs from `next` up to `scanned`
    std::vector<std::uint64_t> starts;  // of lines not valid, not yet handed out
    std::size_t next_start = 0;
    std::vector<DamagedLine> lines;
    int handed_out = 0;
    Text without_nuls;  // the line handed out, where it held NULs
  };

  bool ReadSlice();
  void StartDecoding();
  void DecodeMore();
  void FoldNulRuns(std::size_t from);
  std::uint64_t TakeNulRun();
  TextView HandOut(std::size_t begin, std::size_t end);

  CodePage code_page_;
  Source source_;
  Pending pending_;
  std::unique_ptr<TextDecoder> decoder_;
  Window window_;
  Damage damage_;
};

}  // namespace tavrin
