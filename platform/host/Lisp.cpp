/*
 * Evaluates LISP text by working out the arguments depth first and handing the values to call,
 * which tries the current document's definitions and then the built-ins. A module function runs as
 * an InvokeLisp message: call pushes a frame on calls_, the module reads its code and arguments
 * from the top frame and writes the result there, and call returns that result. Definitions go to
 * target_ while it is set, otherwise to the current document.
 */
#include "host/Lisp.h"

#include "host/Host.h"

#include "os/Text.h"

namespace host {

Lisp::Lisp(Host& host) : host_(host)
{
    addBuiltin(L"getvar", [this](const std::vector<Value>& args) {
        if (args.size() != 1 || args[0].kind() != Value::Kind::String)
            throw LispError("chybný typ nebo počet argumentů: (getvar \"název\")");
        return host_.variables().get(args[0].asString()).value_or(Value::nil());
    });
    addBuiltin(L"setvar", [this](const std::vector<Value>& args) {
        if (args.size() != 2 || args[0].kind() != Value::Kind::String)
            throw LispError("chybný typ nebo počet argumentů: (setvar \"název\" hodnota)");
        Result r = host_.variables().set(args[0].asString(), args[1]);
        const std::string name = os::toUtf8(args[0].asString());
        // The causes are told apart in this order: unknown name, read-only variable, then a
        // refused value.
        if (r == Result::Error && !host_.variables().exists(args[0].asString()))
            throw LispError("systémová proměnná " + name + " neexistuje");
        if (r != Result::Normal && host_.variables().isReadOnly(args[0].asString()))
            throw LispError("systémová proměnná " + name + " je jen pro čtení");
        if (r != Result::Normal)
            throw LispError("systémová proměnná " + name + " nepřijme hodnotu " + os::toUtf8(args[1].print()));
        return args[1];
    });
}

void Lisp::addBuiltin(const std::wstring& name, Builtin function) { builtins_[name] = std::move(function); }

bool Lisp::define(const std::wstring& name, int code)
{
    Document* doc = target_ ? target_ : host_.documents().current();
    if (!doc)
        return false;
    // The module running now is passed as the owner, the one call sends InvokeLisp to.
    return doc->defineLisp(name, code, host_.modules().running());
}

bool Lisp::undefine(const std::wstring& name, int code)
{
    Document* doc = target_ ? target_ : host_.documents().current();
    return doc && doc->undefineLisp(name, code);
}

const std::vector<Value>& Lisp::arguments() const
{
    // Static because a reference is returned and must outlive this call.
    static const std::vector<Value> none;
    return calls_.empty() ? none : calls_.back().arguments;
}

void Lisp::returnValue(Value value)
{
    if (!calls_.empty())
        calls_.back().result = std::move(value);
}

Value Lisp::call(const std::wstring& name, const std::vector<Value>& arguments)
{
    Document* doc = host_.documents().current();
    const LispDefinition* def = doc ? doc->findLisp(name) : nullptr;
    if (!def) {
        std::wstring lower = name;
        // Only A to Z are folded, so GETVAR finds getvar; addBuiltin keeps names as given, so
        // register them in lower case.
        for (wchar_t& c : lower)
            if (c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c - L'A' + L'a');
        auto b = builtins_.find(lower);
        if (b != builtins_.end())
            return b->second(arguments);
        throw LispError("nedefinovaná funkce: " + os::toUtf8(name));
    }
    Module* owner = def->owner;
    if (!owner)
        throw LispError("funkce " + os::toUtf8(name) + " nepatří žádnému načtenému modulu");
    calls_.push_back({def->code, arguments, Value::nil()});
    // Pops the frame on a throw too; on a normal return the result is copied out before the pop.
    struct Pop {
        std::vector<Call>& calls;
        ~Pop() { calls.pop_back(); }
    } pop{calls_};
    owner->send(AppMessage::InvokeLisp, doc);
    return calls_.back().result;
}

Value Lisp::evaluate(const LispExpression& e)
{
    if (e.kind == LispExpression::Kind::Literal)
        return e.literal;
    std::vector<Value> args;
    // With (setvar "A" (getvar "B")) getvar runs first, and its value becomes the second argument.
    for (const LispExpression& a : e.arguments)
        args.push_back(evaluate(a));
    return call(e.function, args);
}

Value Lisp::evaluate(std::wstring_view text) { return evaluate(readLisp(text)); }

} // namespace host
