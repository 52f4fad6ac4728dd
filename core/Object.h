#pragma once
// Root of the object model: a virtual destructor for release through shared pointers to a
// base, and a class test by integer class id that works across asynchronous boundaries
// (a job delivers a shared_ptr<Object>; the receiver asks whether it is an Exception).

namespace Velmor {
namespace OS {

// Hands out class ids during static initialisation. Object's id is 0; every other
// participating class takes the next free one. Ids only ever compare within one run.
int allocateClassId();
// How many ids have been handed out so far (Object's included).
int classIdCount();

class Object {
public:
    static const int classId;  // always 0

    virtual bool isInstanceOf(int id) const { return id == classId; }
    virtual ~Object() = default;
    virtual int getClassId() const { return classId; }
};

}  // namespace OS
}  // namespace Velmor

// Makes a class take part in the class-id scheme. Use inside the class body, with the
// nearest base that answers isInstanceOf (participating or not: a non-participating base
// forwards to its own nearest participating ancestor). Define the id in one .cpp file with
// VELMOR_DEFINE_CLASS_ID(Class).
#define VELMOR_CLASS_ID(Self, Base)                                        \
public:                                                                    \
    static const int classId;                                              \
    bool isInstanceOf(int id) const override {                             \
        return id == Self::classId || Base::isInstanceOf(id);              \
    }                                                                      \
    int getClassId() const override { return Self::classId; }

#define VELMOR_DEFINE_CLASS_ID(Self) const int Self::classId = ::Velmor::OS::allocateClassId()
