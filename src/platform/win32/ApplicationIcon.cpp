/*
 * Does nothing on Windows; the name passed in is ignored.
 */
#include "platform/ApplicationIcon.hpp"

namespace Vantrel::Platform {

void UseApplicationIcon(std::string_view) {}

} // namespace Vantrel::Platform
