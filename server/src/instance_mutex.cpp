// The instance mutex carries the shared access rule, so a console server also sees one started as
// a service under another account; that server's mutex may then refuse access instead.
#include "instance_mutex.h"

#include "reference_server.h"
#include "shared_security.h"

#include "pl_wire.h"

namespace plserver {

const char* InstanceMutex::name(bool localNames) noexcept {
    return localNames ? kInstanceMutexName + plwire::kGlobalPrefixLength : kInstanceMutexName;
}

DWORD InstanceMutex::acquire(bool localNames) noexcept {
    release();
    SharedSecurity security;
    if (!security.valid()) return GetLastError();
    mutex_.reset(CreateMutexA(security.attributes(), TRUE, name(localNames)));
    const DWORD error = GetLastError();
    if (!mutex_) return error == ERROR_ACCESS_DENIED ? ERROR_ALREADY_EXISTS : error;
    if (error == ERROR_ALREADY_EXISTS) {
        mutex_.reset();
        return ERROR_ALREADY_EXISTS;
    }
    return 0;
}

void InstanceMutex::release() noexcept {
    if (!mutex_) return;
    ReleaseMutex(mutex_.get());
    mutex_.reset();
}

} // namespace plserver
