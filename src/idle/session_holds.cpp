#include "idle/session_holds.h"

// Placeholder until the session bus is read: nothing holds the saver off.
namespace tovrik {

struct SessionHolds::Parts {};

SessionHolds::SessionHolds(std::function<void()>) : parts_(std::make_unique<Parts>()) {}
SessionHolds::~SessionHolds() = default;
std::string SessionHolds::heldOffBy() { return {}; }

}  // namespace tovrik
