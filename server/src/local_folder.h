// The "Local" value of the product's registry key: the folder applications read the error-text
// files from. --install points it at the folder that holds this program and its text files.
#pragma once

namespace plserver {

// Creates the key when missing and sets "Local" to this program's folder, without a trailing
// backslash. Prints a one-line result; returns an exit code of reference_server.h.
int registerLocalFolder() noexcept;

} // namespace plserver
