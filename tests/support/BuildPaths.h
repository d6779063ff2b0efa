#pragma once
// The source and build folders of this build, for tests that read fixtures and data and
// keep artefacts. They come from a source generated into the build folder rather than
// from compile definitions: a definition that holds an absolute path would make every
// test object differ between clones, and the compiler cache could never reuse one.
#include <string>

namespace vxtest {
const std::string& sourceDir();
const std::string& binaryDir();
}  // namespace vxtest

#define VX_SOURCE_DIR (::vxtest::sourceDir())
#define VX_BINARY_DIR (::vxtest::binaryDir())
