#include "game/ads/AdmobHelper.hpp"

#include <new>

#include "engine/platform.hpp"

namespace casebook {
const char* const kAdUnitId = CASEBOOK_AD_UNIT_ID;
}

AdmobHelper* AdmobHelper::getInstance() {
    // Created on first use and kept for the life of the process.
    static AdmobHelper* const instance = new AdmobHelper();
    return instance;
}

void AdmobHelper::openURL(const char* text) {
    if (!text) return;
    eng::platform().hostCalls().callStaticVoidWithString(CASEBOOK_HOST_ACTIVITY, "openURL",
                                                         "(Ljava/lang/String;)V", text);
}
