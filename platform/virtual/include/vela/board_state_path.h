#pragma once
// Where the shared virtual board of this user and topology is kept.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vela {

// The folder cannot be made, or is not one only this user can enter.
struct StateFolderRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// $XDG_RUNTIME_DIR/vela (the user's session), or /tmp/vela-UID where no runtime folder is
// set; made with mode 0700 when missing. Throws StateFolderRefused when it is not a folder
// (a link, say), belongs to another user or lets others in.
std::string shared_state_folder();

// FOLDER/virtual-board-KEY.state, KEY the topology's in 16 hexadecimal digits.
std::string shared_state_path(const std::string& folder, uint64_t topology_key);

}  // namespace vela
