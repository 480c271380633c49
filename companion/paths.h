// paths.h: file names as quorvane-db needs them: made absolute, and their directory.
#pragma once

#include <string>

namespace qvdb {

std::string absolute(const std::string& path);       // against the working directory
std::string directory_of(const std::string& path);   // "." for a bare name

}  // namespace qvdb
