#pragma once
// The toolkit's own texts (the buttons of a message box and the like) in
// Russian, the language of the dialog. Call once the application object exists.

namespace tovrik {

// False when the toolkit's Russian translations are not installed; the
// toolkit's texts then stay in English.
bool installRussianTranslations();

}  // namespace tovrik
