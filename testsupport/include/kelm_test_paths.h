#pragma once
// Where a test finds the source tree, its folder's test programs and the project's programs
// (KELM_SOURCE_DIR, KELM_TEST_PROGRAMS, KELM_SEED_PROGRAM, KELM_APP_PROGRAM, ...).
//
// These are absolute paths of one checkout and build. Compiled into the tests, they would make the
// objects of every clone differ from those of every other, so the compiler cache could never serve
// a fresh clone. The build writes them instead beside each test executable, in "<executable>.paths"
// (one NAME=value line each), and every test source is compiled with this header included first
// and each name defined as a call that reads that file.

namespace kelm_test {

// The value of `name` from the executable's paths file, alive until the program ends. A missing
// file or name is a fault of the build, not of the code under test: the program stops with a
// message saying which.
const char* BuildPath(const char* name);

}  // namespace kelm_test
