#pragma once

class QNetworkAccessManager;

namespace korva {

// The one network access manager of the process, made on first use. Call it
// on the main thread once the application object exists; it lives as long as
// that object. Every ApiClient is given this manager, so requests share its
// connections.
QNetworkAccessManager &sharedNetworkAccess();

} // namespace korva
