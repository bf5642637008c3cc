// The framework as a whole: the library `vcl` (Easier::vcl), which links
// every layer of the framework but the Qt widget set.
#pragma once

namespace vcl {

// Registers every class of the framework with the class registry, so that
// form descriptions can name them: the object model, the controls, the
// tables and the data controls, each layer's units in the order they stand
// on each other. Safe to call more than once.
void RegisterFrameworkClasses();

}  // namespace vcl
