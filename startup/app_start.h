#pragma once
// What every start of the app does before its first frame: the remote configuration and the
// analytics service of the settings installed, the fonts and every screen registered, and
// the loading screen asked for.

namespace quillora {

class Context;

void StartApp(Context& context);

}  // namespace quillora
