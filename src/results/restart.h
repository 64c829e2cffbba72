// The restart files: reading at the start of a run, dumps during and after it.
#pragma once

#include <string>

#include "common/unformatted.h"

namespace korvan {

// All processes: on the root reads the restart records of the initial file
// (open on UNIT_INIT), fills the result arrays and sets the new ISDATE; the
// values then reach every process.
void RSINIT();

// All processes: reduces the result arrays to the root, which writes the
// restart records to the save file.
void RSDUMP();

namespace restart_detail {

// The hour after a YYYYMMDDHH date key: hour 24 is followed by hour 01 of the
// next day, by the calendar's month lengths and leap years.
int next_hour(int date);

// Writes the restart records of the current result state, the restart date
// being KURDAT4. False on a write error.
bool write_records(RecordWriter& w);

enum class ReadStatus { Ok, End, Error };

// Reads the first record: the restart date and the hours processed.
ReadStatus read_date(RecordReader& r, int& date, int& hours);

// Reads the records after the first into the result arrays. A file whose
// counts differ from the run's, or whose records are not of the sizes those
// counts give, is an Error, found before any array is filled by it.
ReadStatus read_results(RecordReader& r);

enum class DumpStatus { Ok, OpenFailed, WriteFailed };

// Writes a dump to path by way of a temporary file beside it, renamed over it
// when complete, so the file already at path is kept when the dump fails. A
// symbolic link is followed and its target replaced; a name that is a
// directory, device or FIFO is refused (OpenFailed) and left alone.
DumpStatus write_dump(const std::string& path);

// True when a dump to name can be made: name (or the target of its links) is
// a regular file that may be written, or is absent, and its directory may be
// written. Nothing is created.
bool save_name_usable(const std::string& name);

}  // namespace restart_detail

}  // namespace korvan
