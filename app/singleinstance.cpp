#include "app/singleinstance.h"

SingleInstance::SingleInstance(const QString &key) : memory(key) {}

bool SingleInstance::acquire()
{
    if (memory.create(1, QSharedMemory::ReadWrite))
        return true;
    // Either another station is running, or one crashed or was killed and
    // left its segment behind with nobody attached. Attaching and detaching
    // again destroys such an orphan, while a live instance keeps its own
    // attachment and so its segment. (Only after a failed create is the key
    // file certain to exist, so only then can the orphan be found.)
    if (memory.attach())
        memory.detach();
    return memory.create(1, QSharedMemory::ReadWrite);
}
