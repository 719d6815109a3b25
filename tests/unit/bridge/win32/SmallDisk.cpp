#include "SmallDisk.hpp"

namespace Vantrel::Bridge::Testing {

// Wine gives a test no file system of its own to fill.
SmallDisk::SmallDisk(std::size_t) : unavailable_("no small disk can be mounted under Windows") {}

SmallDisk::~SmallDisk() = default;

bool SmallDisk::MakeReadOnly() {
    return false;
}

} // namespace Vantrel::Bridge::Testing
