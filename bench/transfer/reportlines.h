#pragma once

// The lines each end of a measured pair prints on its standard output, one
// per line, for the benchmark driver to read. Plain C++ so that the minimal
// programs share them without Qt.
//
//   READY                                  the sender listens; start the receiver
//   DATA written_ns=N saved_ns=N bytes=N   receiver: from sending ACCEPT_TRANSFER to the
//                                          last byte written to the file, and to the file
//                                          closed and synced to disk
//   MEMORY before_kb=N peak_kb=N           either end: its VmHWM when the data phase
//                                          began, and at the end
//   FAILED reason                          the end gave up
namespace ReportLine {

inline constexpr const char *Ready = "READY";
inline constexpr const char *Data = "DATA";
inline constexpr const char *Memory = "MEMORY";
inline constexpr const char *Failed = "FAILED";

inline constexpr const char *WrittenNs = "written_ns";
inline constexpr const char *SavedNs = "saved_ns";
inline constexpr const char *Bytes = "bytes";
inline constexpr const char *BeforeKb = "before_kb";
inline constexpr const char *PeakKb = "peak_kb";

} // namespace ReportLine
