#pragma once

namespace casebook {

// The ad service's identifier of the game's ad unit (a build setting).
extern const char* const kAdUnitId;
// The other argument the case scenes pass.
inline constexpr const char* kChartboostLoading = "ChartboostLoading";

}  // namespace casebook

// Hands one string to the host activity's static "openURL". Stateless; one instance.
class AdmobHelper {
public:
    static AdmobHelper* getInstance();
    // `text` is borrowed for the call. A host without the method makes this a no-op.
    void openURL(const char* text);

private:
    AdmobHelper() = default;
};
