# The core's sources, in the order a log line meets them; the library and the fuzz build both
# read this list.
set(tavrin_core_sources
  Error.cpp
  FileError.cpp
  FileDescriptor.cpp
  FullStop.cpp
  PropagationMode.cpp
  XdgHome.cpp
  text/Text.cpp
  text/CaseFold.cpp
  text/CodePage.cpp
  text/CodePageEncoder.cpp
  text/TextDecoder.cpp
  text/WindowsCodePage.cpp
  read/LogLineReader.cpp
  read/LogLineSplitter.cpp
  read/ShiftSign.cpp
  read/LogQsos.cpp
  read/TableQsos.cpp
  read/LoadLog.cpp
  read/QsoTable.cpp
  read/HugePages.cpp
  convert/DateToAdif.cpp
  convert/TimeToAdif.cpp
  convert/FreqToBand.cpp
  convert/ModeToAdif.cpp
  convert/NumberText.cpp
  convert/LocaleSettings.cpp
  write/AdifComposer.cpp
  write/AdifExport.cpp
  write/EncodingSink.cpp
  write/Spool.cpp
  write/AtomicFile.cpp
  write/TerminationSignals.cpp)
list(TRANSFORM tavrin_core_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
