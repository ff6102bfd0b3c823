#pragma once
// The registry file on disk. Failures set the error description, naming the file.

#include <functional>
#include <string>

#include "registry_tree.h"
#include "vela/com/hresult.h"

namespace vela::com::registry::detail {

// A missing or empty file is an empty registry. REGDB_E_READREGDB when the file cannot be read,
// is damaged (the description gives the line), is no regular file or is larger than 4 MiB; none
// of these blocks or leaves a descriptor open.
HRESULT load_tree(const std::string& path, Tree& tree);
// Replaces the file at once: the text goes to a temporary file beside it, renamed over it. A
// symbolic link is followed to the file it names, and a rewritten file keeps its mode and owner.
// Creates the file's folder when missing. REGDB_E_WRITEREGDB on failure, and for a file the user
// may not write, one without any write bit (even for root), or text beyond 4 MiB.
HRESULT save_tree(const std::string& path, const Tree& tree);
// Runs `work` holding an exclusive lock on the file, so that read-change-write cycles of other
// threads and processes come one at a time and none is lost. The lock is a flock on "FILE.lock"
// beside it (the file itself is replaced on each write). Readers need no lock: they see the old
// file or the new one. REGDB_E_WRITEREGDB when the lock cannot be taken.
HRESULT run_locked(const std::string& path, const std::function<HRESULT()>& work);

}  // namespace vela::com::registry::detail
