#pragma once

#include <stdexcept>

namespace engine {

// A failure on the Java side, thrown into C++: a Java exception (already cleared, its text kept), a
// class or member that is not there, or no VM to call at all.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
