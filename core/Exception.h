#pragma once
#include "core/Object.h"

namespace Velmor {
namespace OS {

// The one exception type of the program. It has no fields: the class is the whole
// information. Thrown by value for broken invariants; held as shared_ptr<Exception> as the
// failure value of asynchronous work.
class Exception : public Object {
    VELMOR_CLASS_ID(Exception, Object)
public:
    Exception() = default;
};

}  // namespace OS
}  // namespace Velmor
