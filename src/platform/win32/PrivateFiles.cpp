/*
 * Leaves file permissions alone on Windows: the function's body is empty.
 */
#include "platform/PrivateFiles.hpp"

namespace Vantrel::Platform {

void KeepCreatedFilesPrivate() {}

UserFileModes::UserFileModes() = default;
UserFileModes::~UserFileModes() = default;

} // namespace Vantrel::Platform
