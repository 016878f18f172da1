#include "game/app/native_entry.hpp"

#include "engine/log.hpp"
#include "game/app/AppDelegate.hpp"

namespace casebook {

void nativeEntry(void* /*jniEnv*/) {
    eng::platformLog(eng::LogPriority::Debug, "main",
                     "casebook native entry: creating the application");
    // Kept for the life of the process; the base registers it as the application.
    static AppDelegate* const delegate = new AppDelegate();
    (void)delegate;
}

}  // namespace casebook
