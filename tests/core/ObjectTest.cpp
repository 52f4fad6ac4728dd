/*
 * Checks that objects can be asked at run time which class they are, through integer ids, and that
 * Integer counts correctly when shared. Small local classes declare an id with one macro and
 * define it with another, and isInstanceOf then answers for the object's own class and its
 * ancestors. The tests ask mostly through base pointers, or on classes that have no id of their
 * own. The Integer tests check that a post-operation changes the receiver and hands back the
 * earlier value separately.
 */
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/Integer.h"
#include "core/Object.h"

using Velmor::OS::Exception;
using Velmor::OS::Integer;
using Velmor::OS::Object;

namespace {

// A small hierarchy: Base takes part, Plain forwards to Base, Leaf takes part again.
class Base : public Object {
    VELMOR_CLASS_ID(Base, Object)
};
class Plain : public Base {};
class Leaf : public Plain {
    // The named parent is Plain, which declares no id, so Plain::classId is the one inherited from
    // Base and the chain of answers still reaches Base and Object.
    VELMOR_CLASS_ID(Leaf, Plain)
};
class Failure : public Exception {
    VELMOR_CLASS_ID(Failure, Exception)
};
class Unlisted : public Object {};

VELMOR_DEFINE_CLASS_ID(Base);
VELMOR_DEFINE_CLASS_ID(Leaf);
VELMOR_DEFINE_CLASS_ID(Failure);

TEST(ObjectModel, ObjectAnswersOnlyForItsOwnId) {
    Object o;
    EXPECT_EQ(Object::classId, 0);
    EXPECT_TRUE(o.isInstanceOf(0));
    EXPECT_FALSE(o.isInstanceOf(Exception::classId));
    EXPECT_FALSE(o.isInstanceOf(-1));
    EXPECT_EQ(o.getClassId(), 0);
    Unlisted u;
    EXPECT_TRUE(u.isInstanceOf(Object::classId));
    EXPECT_FALSE(u.isInstanceOf(Base::classId));
}

TEST(ObjectModel, ClassAnswersForItselfAndEveryParticipatingAncestor) {
    // Held as Object on purpose: the answers must come from the object's real class, not from the
    // pointer's type.
    std::shared_ptr<Object> leaf = std::make_shared<Leaf>();
    EXPECT_TRUE(leaf->isInstanceOf(Leaf::classId));
    EXPECT_TRUE(leaf->isInstanceOf(Base::classId));
    EXPECT_TRUE(leaf->isInstanceOf(Object::classId));
    EXPECT_FALSE(leaf->isInstanceOf(Exception::classId));
    EXPECT_EQ(leaf->getClassId(), Leaf::classId);

    // A class without an id of its own answers exactly as its nearest participating ancestor.
    Plain plain;
    EXPECT_EQ(plain.getClassId(), Base::classId);
    EXPECT_TRUE(plain.isInstanceOf(Base::classId));
    EXPECT_FALSE(plain.isInstanceOf(Leaf::classId));
}

TEST(ObjectModel, FailureHeldAsObjectIsAnException) {
    std::shared_ptr<Object> value = std::make_shared<Failure>();
    ASSERT_TRUE(value->isInstanceOf(Exception::classId));
    EXPECT_TRUE(value->isInstanceOf(Failure::classId));
    // The cast yields null when the object is no Exception, so this confirms that the id answer
    // agrees with the language's own type information.
    auto failure = std::dynamic_pointer_cast<Exception>(value);
    EXPECT_NE(failure, nullptr);

    std::shared_ptr<Object> result = std::make_shared<Integer>(3);
    EXPECT_FALSE(result->isInstanceOf(Exception::classId));
}

TEST(ObjectModel, IdsAreDistinctAndWithinTheHandedOutRange) {
    // A set drops duplicates, so six entries mean six different ids. It is also sorted: begin is
    // the lowest id and rbegin the highest, which must stay below the count.
    const std::set<int> ids{Object::classId, Exception::classId, Integer::classId,
                            Base::classId,   Leaf::classId,      Failure::classId};
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_LT(*ids.rbegin(), Velmor::OS::classIdCount());
}

TEST(Integer, PostIncrementAndDecrementReturnTheOldValueInANewObject) {
    Integer five(5);
    auto old = five.postIncrement();
    EXPECT_EQ(old->value, 5);
    EXPECT_EQ(five.value, 6);
    old->value = 100;  // independent of the receiver
    EXPECT_EQ(five.value, 6);

    Integer zero;
    EXPECT_EQ(zero.value, 0);
    // The returned object holds 0, the value before the step, while the receiver goes on to -1.
    EXPECT_EQ(zero.postDecrement()->value, 0);
    EXPECT_EQ(zero.value, -1);
    EXPECT_TRUE(zero.isInstanceOf(Integer::classId));
    EXPECT_TRUE(zero.isInstanceOf(Object::classId));
}

// Use counts kept in maps are shared Integers, counted through the shared pointer.
TEST(Integer, CountersHeldElsewhereCountThroughTheSharedPointer) {
    auto counter = std::make_shared<Integer>(5);
    auto old = counter->postIncrement();
    EXPECT_EQ(old->value, 5);
    EXPECT_EQ(counter->value, 6);
    // This compares the pointers, not the numbers: the old value must not share the counter's
    // object.
    EXPECT_NE(old, counter);
    EXPECT_EQ(counter->postDecrement()->value, 6);
    EXPECT_EQ(counter->value, 5);
}

}  // namespace
