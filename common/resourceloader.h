#pragma once

#include <cstddef>
#include <string_view>

/// The bytes of the numbered resource of the given type (the device table and the element
/// directive table are KEY 514 and KEY 521), or null with `size` unchanged when there is none.
/// Resources are files of the installation tree, resources/<TYPE>_<number>.txt (found without
/// regard to case), read once and kept for the life of the program: the same request gives the
/// same bytes. The bytes carry no terminating zero; read exactly `size` of them.
const char* LoadNumberedResource(int number, std::string_view type, unsigned int& size);
