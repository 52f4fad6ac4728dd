#pragma once
// Values carried by socket.io events: the JSON kinds the protocol allows, as a small tree of
// shared, immutable-after-build nodes. Received events arrive as these values; emits take them.
//
// Threading: a message is built by one thread and may then be read from any thread; nothing
// in it is locked, so do not change a message that another thread may be reading.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sio {

class message {
public:
    enum flag { flag_integer, flag_double, flag_string, flag_array, flag_object, flag_boolean, flag_null };

    typedef std::shared_ptr<message> ptr;

    virtual ~message() = default;

    flag get_flag() const { return flag_; }

    // Readers answer a neutral value (0, false, empty) for a node of another kind, so that
    // code reading a server's payload never crashes on an unexpected shape; check get_flag()
    // where the difference matters.
    virtual int64_t get_int() const { return 0; }
    virtual double get_double() const { return 0; }
    virtual bool get_bool() const { return false; }
    virtual const std::string& get_string() const;
    virtual const std::vector<ptr>& get_vector() const;
    virtual std::vector<ptr>& get_vector();
    virtual const std::map<std::string, ptr>& get_map() const;
    virtual std::map<std::string, ptr>& get_map();

    // An ordered list of event arguments. Implicit constructors keep call sites short:
    // emit("login", "text") sends one string argument.
    class list {
    public:
        list() = default;
        list(std::nullptr_t) {}
        list(const ptr& value) { if (value) values_.push_back(value); }
        list(const std::string& text);
        list(std::string&& text);
        list(const char* text);
        explicit list(std::vector<ptr>&& values) : values_(std::move(values)) {}

        list& push(const ptr& value) { if (value) values_.push_back(value); return *this; }
        size_t size() const { return values_.size(); }
        bool empty() const { return values_.empty(); }
        const ptr& at(size_t i) const { return values_.at(i); }
        const ptr& operator[](size_t i) const { return values_[i]; }
        std::vector<ptr>::const_iterator begin() const { return values_.begin(); }
        std::vector<ptr>::const_iterator end() const { return values_.end(); }
        void clear() { values_.clear(); }

    private:
        std::vector<ptr> values_;
    };

protected:
    explicit message(flag f) : flag_(f) {}

private:
    flag flag_;
};

class null_message : public message {
public:
    static ptr create() { return ptr(new null_message()); }

private:
    null_message() : message(flag_null) {}
};

class bool_message : public message {
public:
    static ptr create(bool value) { return ptr(new bool_message(value)); }
    bool get_bool() const override { return value_; }

private:
    explicit bool_message(bool value) : message(flag_boolean), value_(value) {}
    bool value_;
};

class int_message : public message {
public:
    static ptr create(int64_t value) { return ptr(new int_message(value)); }
    int64_t get_int() const override { return value_; }
    double get_double() const override { return static_cast<double>(value_); }

private:
    explicit int_message(int64_t value) : message(flag_integer), value_(value) {}
    int64_t value_;
};

class double_message : public message {
public:
    static ptr create(double value) { return ptr(new double_message(value)); }
    double get_double() const override { return value_; }
    // Truncates toward zero; a value outside the int64 range (or not a number) reads as 0.
    int64_t get_int() const override;

private:
    explicit double_message(double value) : message(flag_double), value_(value) {}
    double value_;
};

class string_message : public message {
public:
    static ptr create(const std::string& value) { return ptr(new string_message(value)); }
    static ptr create(std::string&& value) { return ptr(new string_message(std::move(value))); }
    const std::string& get_string() const override { return value_; }

private:
    explicit string_message(std::string value) : message(flag_string), value_(std::move(value)) {}
    std::string value_;
};

class array_message : public message {
public:
    static ptr create() { return ptr(new array_message()); }
    const std::vector<ptr>& get_vector() const override { return values_; }
    std::vector<ptr>& get_vector() override { return values_; }
    void push(const ptr& value) { values_.push_back(value ? value : null_message::create()); }

private:
    array_message() : message(flag_array) {}
    std::vector<ptr> values_;
};

class object_message : public message {
public:
    static ptr create() { return ptr(new object_message()); }
    const std::map<std::string, ptr>& get_map() const override { return values_; }
    std::map<std::string, ptr>& get_map() override { return values_; }
    // A later value under the same key replaces the earlier one, as in JSON.parse.
    void insert(const std::string& key, const ptr& value) {
        values_[key] = value ? value : null_message::create();
    }
    // The value under key, or null when absent.
    ptr find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? ptr() : it->second;
    }

private:
    object_message() : message(flag_object) {}
    std::map<std::string, ptr> values_;
};

}  // namespace sio
