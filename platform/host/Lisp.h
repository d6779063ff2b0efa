// LISP functions: modules define them per document with a function code; a call typed
// on the command line reaches the owning module as the InvokeLisp message, during
// which the module reads the code and the typed arguments here and sets the result.
// A few functions of the host's own (getvar, setvar) are always there.
#pragma once

#include "host/Types.h"
#include "host/Value.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

class Host;
class Document;
class Module;

class LispError : public HostError {
public:
    using HostError::HostError;
};

class Lisp {
public:
    explicit Lisp(Host& host);

    // ---- for modules
    // Defines a function in the document being loaded (during DrawingLoad), else in the
    // current document. The function code comes back with every call.
    bool define(const std::wstring& name, int code);
    bool undefine(const std::wstring& name, int code);
    // The call in progress: its function code (-1 when none) and its arguments.
    int functionCode() const { return calls_.empty() ? -1 : calls_.back().code; }
    const std::vector<Value>& arguments() const;
    // The result of the call in progress (nil unless set).
    void returnValue(Value value);
    void returnString(const std::wstring& text) { returnValue(Value::string(text)); }
    void returnNil() { returnValue(Value::nil()); }
    void returnTrue() { returnValue(Value::t()); }

    // ---- for the host
    // Calls a function of the current document (or the host's own) with evaluated
    // arguments. Throws LispError for an unknown function.
    Value call(const std::wstring& name, const std::vector<Value>& arguments);
    // Reads and evaluates one expression typed on the command line.
    Value evaluate(std::wstring_view text);

    // The document a definition goes to while a module handles DrawingLoad/-Unload.
    void setTargetDocument(Document* document) { target_ = document; }

    using Builtin = std::function<Value(const std::vector<Value>&)>;
    void addBuiltin(const std::wstring& name, Builtin function);

private:
    Value evaluate(const LispExpression& e);
    struct Call {
        int code;
        std::vector<Value> arguments;
        Value result;
    };
    Host& host_;
    Document* target_ = nullptr;
    std::vector<Call> calls_; // nested calls (a module may call LISP while handling one)
    std::map<std::wstring, Builtin> builtins_;
};

} // namespace host
