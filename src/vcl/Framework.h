// The framework as a whole.
#pragma once

namespace vcl {

// Registers every class of the framework with the class registry, so that
// form descriptions can name them. Safe to call more than once.
void RegisterFrameworkClasses();

}  // namespace vcl
