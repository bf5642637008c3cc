// The fuzz targets' checks, one function per target. libFuzzer drives them
// from fuzz/*_fuzz.cpp; tests/fuzz_regressions_test.cpp replays every input
// that ever failed one (tests/fuzz_cases/<target>/*) through the same code.
//
// Each takes one input and answers an empty text when the system behaved:
// a bad input may only end in the framework's own error. Otherwise it
// answers what went wrong. Crashes and sanitizer reports need no answer.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// A form description read (event handlers by name, any form as a plain
// form), written, read back and written again: the second writing must
// equal the first, and what the writer wrote must read.
std::string CheckForm(std::string_view AInput);

// CSV as the import reads it, in both encodings: UTF-8 must come out
// (unchanged when it went in as UTF-8), and the records, written back with
// every field quoted, must parse to the same fields.
std::string CheckCsv(std::string_view AInput);

// A description, a form feed, then CSV rows: the rows (header: the
// language codes) become a translation table STRINGS in a scratch folder,
// the description a form, and the form's own TLanguageDialog (or a new one)
// runs over it headless, once on the form, once on its first named
// component, the picker answered. A run either translates or fails with
// its one message; the form must then still write.
std::string CheckTranslate(std::string_view AInput);

}  // namespace fuzz
