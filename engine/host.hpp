#pragma once

#include <string_view>

namespace eng {

// Calls into the host application (on Android, static Java methods of the activity class).
class HostCalls {
public:
    virtual ~HostCalls() = default;
    // Calls the static method `method`, signature `signature`, of `classPath` with one string.
    // Returns false, having called nothing, when the class or the method cannot be found.
    virtual bool callStaticVoidWithString(std::string_view classPath, std::string_view method,
                                          std::string_view signature, std::string_view text) = 0;
};

}  // namespace eng
