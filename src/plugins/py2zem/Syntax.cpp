/*
 * Parses Python source with the embedded interpreter and lets C++ read the resulting tree without
 * handling reference counts. SyntaxTree::Parse looks up `ast.parse` and `compile`, starting Python
 * on first use, and returns either a tree or the pending Python exception turned into a
 * SyntaxProblem. SyntaxTree owns one reference to the root; a Node is a bare borrowed pointer into
 * that tree. The Node readers clear the error of a failed attribute lookup and return an empty
 * value, so callers can chain them without checks.
 */
#include "plugins/py2zem/Syntax.h"

#define PY_SSIZE_T_CLEAN
#include <cctype>
#include <stdexcept>
#include <unordered_map>

#include <Python.h>

namespace tovimar::py2zem {
namespace {

PyObject* AsObject(void* object) { return static_cast<PyObject*>(object); }

// Does its work once per process. The isolated configuration ignores Python's environment
// variables and user site directory, and without signal handlers the host keeps its own handling
// of signals such as SIGINT.
void StartPython() {
  if (Py_IsInitialized()) return;
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.site_import = 0;
  const PyStatus status = Py_InitializeFromConfig(&config);
  // Cleared before the status is tested, so the configuration is released on the failing path too.
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) throw std::runtime_error("Python cannot start");
}

/// A function of one of Python's own modules, for the life of the process.
PyObject* PythonFunction(const char* moduleName, const char* name) {
  StartPython();
  PyObject* module = PyImport_ImportModule(moduleName);
  if (!module) throw std::runtime_error(std::string("Python has no module ") + moduleName);
  PyObject* function = PyObject_GetAttrString(module, name);
  Py_DECREF(module);
  if (!function) throw std::runtime_error(std::string("Python has no ") + moduleName + "." + name);
  return function;
}

// The static holds the function's one reference and is never released. If the lookup throws, the
// static stays uninitialised and the next call tries again.
PyObject* ParseFunction() {
  static PyObject* const parse = PythonFunction("ast", "parse");
  return parse;
}

/// Python refuses some programs only when it compiles their tree: a `break` outside a loop, a
/// `return` outside a function, a `nonlocal` of no enclosing name.
PyObject* CompileFunction() {
  static PyObject* const compile = PythonFunction("builtins", "compile");
  return compile;
}

// Takes null, so the result of a failed PyObject_Str or PyObject_Repr can be passed straight in.
// Text with a lone surrogate has no UTF-8 form and gives an empty string.
std::string ToText(PyObject* object) {
  if (!object || !PyUnicode_Check(object)) return {};
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);
  if (!data) {
    PyErr_Clear();
    return {};
  }
  return std::string(data, static_cast<std::size_t>(size));
}

// A missing attribute or one that is no integer, such as a `lineno` of None, gives 0. Errors are
// cleared here because one left pending would disturb the next call into Python.
std::int64_t AttributeInteger(PyObject* object, const char* name) {
  PyObject* value = PyObject_GetAttrString(object, name);
  if (!value) {
    PyErr_Clear();
    return 0;
  }
  const long long result = PyLong_Check(value) ? PyLong_AsLongLong(value) : 0;
  if (PyErr_Occurred()) PyErr_Clear();
  Py_DECREF(value);
  return result;
}

std::string AttributeText(PyObject* object, const char* name) {
  PyObject* value = PyObject_GetAttrString(object, name);
  if (!value) {
    PyErr_Clear();
    return {};
  }
  std::string text = ToText(value);
  Py_DECREF(value);
  return text;
}

/// Python puts the offset of a bad number literal at its first digit; the first character that
/// cannot be taken is the one after the digits.
int OffsetOfFault(const std::string& message, const std::string& line, int offset) {
  // With "invalid decimal literal", the line `x = 12ab` and offset 5, the position runs from index
  // 4 to 6 and the result is 7, the `a`. An offset below 1 must leave first, since subtracting 1
  // would wrap the unsigned position. An unterminated string literal also matches, but its quote
  // is no digit, so its offset stays.
  if (message.find("literal") == std::string::npos || offset < 1) return offset;
  auto position = static_cast<std::size_t>(offset - 1);
  while (position < line.size() && (std::isdigit(static_cast<unsigned char>(line[position])) ||
                                    line[position] == '_' || line[position] == '.')) {
    ++position;
  }
  return static_cast<int>(position) + 1;
}

// Call only after a Python call has failed. Fetching clears the error indicator and hands over
// three references, any of which may be null, hence the XDECREFs at the end.
SyntaxProblem TakeProblem() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  // A fetched value may still be a bare argument; normalising makes it an exception instance whose
  // attributes can be read.
  PyErr_NormalizeException(&type, &value, &traceback);
  SyntaxProblem problem{.line = 1, .offset = 1, .message = "invalid syntax"};
  if (value && type && PyErr_GivenExceptionMatches(type, PyExc_SyntaxError)) {
    problem.line = static_cast<int>(AttributeInteger(value, "lineno"));
    problem.message = AttributeText(value, "msg");
    std::string text = AttributeText(value, "text");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    problem.offset =
        OffsetOfFault(problem.message, text, static_cast<int>(AttributeInteger(value, "offset")));
  } else if (value) {
    PyObject* text = PyObject_Str(value);
    problem.message = ToText(text);
    Py_XDECREF(text);
    PyErr_Clear();
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return problem;
}

}  // namespace

// None counts as empty, so an optional part left out, such as the value of a bare `return`, reads
// like a missing field.
bool Node::Empty() const { return object_ == nullptr || AsObject(object_) == Py_None; }

std::string_view Node::Kind() const {
  if (Empty()) return {};
  return Py_TYPE(AsObject(object_))->tp_name;
}

Node Node::Field(const char* name) const {
  if (Empty()) return {};
  PyObject* value = PyObject_GetAttrString(AsObject(object_), name);
  if (!value) {
    PyErr_Clear();
    return {};
  }
  // The node's own dictionary keeps the field alive.
  Py_DECREF(value);
  return Node(value);
}

std::vector<Node> Node::Children() const {
  std::vector<Node> children;
  if (Empty()) return children;
  PyObject* object = AsObject(object_);
  // The field names of each class, looked up once: a node has a few of them, and walks are many.
  static std::unordered_map<PyTypeObject*, std::vector<PyObject*>> fieldsOfType;
  auto [found, added] = fieldsOfType.try_emplace(Py_TYPE(object));
  // The map outlives every tree, so it takes its own reference to each name. A class without a
  // `_fields` tuple keeps an empty list and has no children.
  if (added) {
    PyObject* fields =
        PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "_fields");
    if (fields && PyTuple_Check(fields)) {
      for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(fields); ++i) {
        PyObject* name = PyTuple_GET_ITEM(fields, i);
        Py_INCREF(name);
        found->second.push_back(name);
      }
    }
    Py_XDECREF(fields);
    PyErr_Clear();
  }
  // Tells nodes from the plain values that fields also hold, such as identifiers and constants.
  // For `a + b` the children are the two Name nodes with Add between them.
  const auto isNode = [](PyObject* value) {
    return value != Py_None && !PyUnicode_Check(value) && !PyLong_Check(value) &&
           !PyFloat_Check(value) && !PyBytes_Check(value) && !PyBool_Check(value) &&
           !PyComplex_Check(value) && value != Py_Ellipsis;
  };
  for (PyObject* name : found->second) {
    PyObject* value = PyObject_GetAttr(object, name);
    if (!value) {
      PyErr_Clear();
      continue;
    }
    if (PyList_Check(value)) {
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(value); ++i) {
        PyObject* item = PyList_GET_ITEM(value, i);
        if (isNode(item)) children.emplace_back(item);
      }
    } else if (isNode(value)) {
      children.emplace_back(value);
    }
    // The node's own dictionary keeps the field alive.
    Py_DECREF(value);
  }
  return children;
}

// Unlike Children, this keeps None entries, so parallel lists stay aligned: in `{**a}` the None in
// `keys` still sits at the index of `a` in `values`.
std::vector<Node> Node::Items(const char* name) const {
  const Node list = Field(name);
  std::vector<Node> items;
  if (list.Empty() || !PyList_Check(AsObject(list.object_))) return items;
  const Py_ssize_t count = PyList_GET_SIZE(AsObject(list.object_));
  items.reserve(static_cast<std::size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    items.emplace_back(PyList_GET_ITEM(AsObject(list.object_), i));
  }
  return items;
}

std::vector<std::string> Node::Texts(const char* name) const {
  std::vector<std::string> texts;
  for (const Node& item : Items(name)) texts.push_back(ToText(AsObject(item.object_)));
  return texts;
}

std::string Node::Text(const char* name) const {
  if (Empty()) return {};
  return AttributeText(AsObject(object_), name);
}

std::int64_t Node::Integer(const char* name) const {
  if (Empty()) return 0;
  return AttributeInteger(AsObject(object_), name);
}

Node::Constant Node::Value() const {
  const Node value = Field("value");
  PyObject* object = AsObject(value.object_);
  if (!object || object == Py_None) return None{};
  // Must precede the integer test: bool is a subclass of int, so True would otherwise come back as
  // 1.0.
  if (PyBool_Check(object)) return object == Py_True;
  if (PyUnicode_Check(object)) return ToText(object);
  // A double is exact for integers only up to 2^53: 9007199254740993 becomes 9007199254740992.
  // NumberLiteral keeps the digits.
  if (PyLong_Check(object) || PyFloat_Check(object)) return PyFloat_AsDouble(object);
  return Unknown{};
}

// Gives the value's repr, not the source spelling: `0x10` comes back as "16" and `1_000` as
// "1000".
std::string Node::NumberLiteral() const {
  const Node value = Field("value");
  PyObject* text = PyObject_Repr(AsObject(value.object_));
  std::string literal = ToText(text);
  Py_XDECREF(text);
  return literal;
}

std::variant<SyntaxTree, SyntaxProblem> SyntaxTree::Parse(std::string_view source) {
  PyObject* parse = ParseFunction();
  // "replace" turns malformed UTF-8 into U+FFFD, so bad bytes reach the parser as characters
  // instead of failing here.
  PyObject* text =
      PyUnicode_DecodeUTF8(source.data(), static_cast<Py_ssize_t>(source.size()), "replace");
  if (!text) return TakeProblem();
  PyObject* root = PyObject_CallFunction(parse, "Os", text, "<pycode>");
  Py_DECREF(text);
  if (!root) return TakeProblem();
  // Compiled only for its errors; the code object is dropped and the tree is what the caller gets.
  PyObject* code = PyObject_CallFunction(CompileFunction(), "Oss", root, "<pycode>", "exec");
  if (!code) {
    Py_DECREF(root);
    return TakeProblem();
  }
  Py_DECREF(code);
  return SyntaxTree(root);
}

// Nulling the source leaves one owner, so the root is released once.
SyntaxTree::SyntaxTree(SyntaxTree&& other) noexcept : root_(other.root_) { other.root_ = nullptr; }

// The swap hands the old root to `other`, which releases it when destroyed; nodes of the old tree
// stay valid until then.
SyntaxTree& SyntaxTree::operator=(SyntaxTree&& other) noexcept {
  std::swap(root_, other.root_);
  return *this;
}

SyntaxTree::~SyntaxTree() { Py_XDECREF(AsObject(root_)); }

}  // namespace tovimar::py2zem

// The embedded interpreter keeps its heap until the process ends, by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }
