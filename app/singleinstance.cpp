#include "app/singleinstance.h"

namespace {
// How many stale segments one start may clear before it gives up. Each pass
// clears one, and a live owner makes every pass fail the same way, so the
// bound only ends the loop; it is far above what a machine collects.
constexpr int kMaxOrphansCleared = 256;
} // namespace

SingleInstance::SingleInstance(const QString &key) : memory(key) {}

bool SingleInstance::acquire()
{
    // Either another station is running, or one crashed or was killed and
    // left its segment behind with nobody attached. Attaching and detaching
    // again destroys such an orphan, while a live instance keeps its own
    // attachment and so its segment. (Only after a failed create is the key
    // file certain to exist, so only then can the orphan be found.)
    //
    // Destroying an orphan also removes the key file, and the next create
    // makes a new one whose key comes from its inode number. Inode numbers
    // are reused, so that key can belong to another orphan (any killed
    // program's, whatever its key name): keep clearing until the create
    // succeeds or a live owner holds the key.
    for (int pass = 0; pass < kMaxOrphansCleared; ++pass) {
        if (memory.create(1, QSharedMemory::ReadWrite))
            return true;
        if (memory.error() != QSharedMemory::AlreadyExists)
            return false;
        if (memory.attach())
            memory.detach();
    }
    return false;
}
