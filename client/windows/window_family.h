#pragma once

// A window family of a library above the core windows (character, NPC and
// social, feature windows). The main window creates each one after the
// dialog form and hands it to the form, which frees the families before its
// own. A family parents its windows under the form's DBackground with their
// designed Names, where placement and the bottom bar find them.
class TWindowFamily {
 public:
  virtual ~TWindowFamily() = default;
};
