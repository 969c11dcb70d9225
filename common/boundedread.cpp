#include "common/boundedread.h"

#include <sys/types.h>

std::optional<std::uint64_t> BytesLeft(std::FILE* file) {
    const off_t here = ::ftello(file);
    if (here < 0 || ::fseeko(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const off_t end = ::ftello(file);
    if (::fseeko(file, here, SEEK_SET) != 0 || end < 0)
        return std::nullopt;
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}
