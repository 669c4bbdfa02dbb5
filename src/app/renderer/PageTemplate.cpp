/*
 * Loads a page's markup and rewrites it into the form that the renderer's components understand.
 * Preparer walks the tree once: it fills in parameters, splices in included templates, translates
 * shown text, and ties named controls to the functions and the model that the page's scope offers.
 * On the way it gathers the styles of the includes and the names of the handlers called, and it
 * returns both the finished tree and the handlers that the page's script does not define. The
 * first failure ends the work and is passed up.
 */
#include "app/renderer/PageTemplate.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::app {
namespace {

// Includes may nest eight deep; the ninth fails, which also ends a template that includes itself.
constexpr int kDeepestInclude = 8;
constexpr std::string_view kFormControls[] = {"input",  "textarea",   "check",
                                              "select", "radiogroup", "checkboxgroup"};
constexpr std::string_view kShownAttributes[] = {"title", "label", "placeholder", "empty"};

Result<xml::Node> ParseResource(const std::string& path) {
  const auto markup = fs::ReadResource(path);
  auto document = markup ? xml::Parse(*markup) : markup.GetError();
  if (!document) return Fail("{}: {}", path, document.Message());
  return document;
}

// For English, "a/b.html" becomes "a/b.en.html" if that resource exists; otherwise the plain path
// serves.
std::string LocalisedPath(const std::string& path) {
  if (Use<host::Translation>().GetCurrentLanguage() != host::Translation::kEnglish) return path;
  const std::string english = text::ReplaceAll(path, ".html", ".en.html");
  return fs::FindResource(english) ? english : path;
}

class Preparer {
 public:
  Result<PageTemplate> Prepare(xml::Node document) {
    xml::Node* root = document.Child("template");
    if (!root) return Fail("there is no template element");
    // The root's own attributes serve as the parameters' values, since nobody includes a page.
    Substitute(*root, root->attr);
    root->attr.Set("class", "page " + root->attr["class"].TextOr());
    if (const auto done = PrepareChildren(*root, 0); !done) return done.GetError();

    // What the page says itself comes later, and so wins.
    document.children.insert(document.children.begin(), includedStyles_.begin(),
                             includedStyles_.end());
    if (const xml::Node* script = document.Child("script")) {
      const std::string code = script->InnerText();
      // A search in the text, not a parse: "function save(" takes `save` off the list.
      std::erase_if(handlers_, [&](const auto& name) {
        return text::Contains(code, "function " + name + '(');
      });
    }
    document.name = "page";
    return PageTemplate{std::make_shared<const xml::Node>(std::move(document)),
                        std::move(handlers_)};
  }

 private:
  Result<> PrepareChildren(xml::Node& parent, int includeDepth) {
    // The children are moved out and the list is built anew, so that an include's content lands
    // exactly where its element stood.
    for (xml::Node& child : std::exchange(parent.children, {})) {
      if (child.name == "include") {
        if (auto done = Include(child.attr, parent, includeDepth); !done) return done;
        continue;
      }
      if (child.IsText()) {
        // Line breaks and indentation are folded into single spaces before the lookup, so the
        // layout of the markup does not affect the translation key.
        child.text = L(text::Join(text::Words(child.text), " "));
      } else {
        if (auto done = PrepareAttributes(child); !done) return done;
        if (auto done = PrepareChildren(child, includeDepth); !done) return done;
      }
      parent.children.push_back(std::move(child));
    }
    return {};
  }

  /// `include` holds `src` and the values that take the place of the template's own.
  Result<> Include(Record include, xml::Node& parent, int depth) {
    // Erased so that `src` does not count as a parameter.
    const std::string path = include.Erase("src").TextOr();
    if (depth == kDeepestInclude) return Fail("{} is included without end", path);
    auto document = ParseResource(LocalisedPath(path));
    if (!document) return document.GetError();
    xml::Node* content = document->Child("template");
    if (!content) return Fail("{} has no template element", path);
    // The included template's attributes are the defaults, and those of the `include` element
    // replace them.
    Record values = content->attr;
    values.Merge(include);
    // Must come before PrepareChildren, which builds bindings from the names and needs them filled
    // in, also for the includes nested within.
    Substitute(*content, values);
    if (auto done = PrepareChildren(*content, depth + 1); !done) return done;

    parent.children.insert(parent.children.end(), content->children.begin(),
                           content->children.end());
    // Added after the nested includes have added theirs, so a template's style follows, and can
    // override, those that it includes.
    if (const xml::Node* style = document->Child("style")) includedStyles_.push_back(*style);
    return {};
  }

  /// "${name}" in the text and the attributes below `node` stands for `values[name]`, when that
  /// is given. An included template can so be told the names of its controls.
  void Substitute(xml::Node& node, const Record& values) const {
    const auto fill = [&](std::string& text) {
      if (!text::Contains(text, "$")) return;
      text = parameter_.Replace(text, [&](const Pattern::Match& match) {
        const Value& value = values[match.captures[0]];
        // An unknown parameter stays as written, "${name}" and all.
        return value.IsNil() ? std::string(match.text) : value.ToString();
      });
    };
    for (xml::Node& child : node.children) {
      if (child.IsText()) {
        fill(child.text);
        continue;
      }
      // Walks a copy, because the loop writes to the attributes.
      for (const auto& [name, value] : Record(child.attr)) {
        if (!value.IsString()) continue;
        std::string text = value.TextOr();
        fill(text);
        child.attr.Set(name, text);
      }
      Substitute(child, values);
    }
  }

  Result<> PrepareAttributes(xml::Node& element) {
    Record& attr = element.attr;
    // "item in items" passes; "item in data.items" does not.
    if (const std::string list = attr["v-for"].TextOr();
        !list.empty() && !plainList_.FoundIn(list)) {
      return Fail("v-for=\"{}\": a list's name may hold only letters and digits", list);
    }
    for (const std::string_view name : kShownAttributes) {
      if (attr.Contains(name)) attr.Set(name, L(attr[name].TextOr()));
    }
    for (const auto& [name, value] : Record(attr)) {
      if (name.starts_with("on")) attr.Set(name, PrepareHandler(value.TextOr()));
    }
    // A `radio` is not bound by its name, unlike the other elements.
    if (const std::string name = attr["name"].TextOr();
        identifier_.FoundIn(name) && element.name != "radio") {
      BindControl(element, name);
    }
    return {};
  }

  /// A bare name becomes a call, so that it is looked up at the click.
  std::string PrepareHandler(std::string code) {
    // "save" becomes "save(...)", while "save(1)" stays; both record the handler `save`. Code that
    // does not begin with a plain call, such as "a.save()", records none.
    if (identifier_.FoundIn(code)) code += "(...)";
    if (const auto call = call_.Find(code)) handlers_.emplace(call->captures[0]);
    return code;
  }

  // Runs after the handlers are prepared, so the element's own `onchange` is already a call and
  // the setter added here is not taken for one of the page's handlers.
  static void BindControl(xml::Node& element, const std::string& name) {
    Record& attr = element.attr;
    // `hidden` only sets the starting state, and an own `v-if` outranks it: a control `ok` that is
    // hidden gets the condition kIsShown('ok', false), which the page can turn true later.
    const bool hidden = !attr.Erase("hidden").IsNil();
    attr.Set("v-if", fmt::format("{}('{}', {})", PageTemplate::kIsShown, name,
                                 attr["v-if"].TextOr(hidden ? "false" : "true")));

    const bool isField = std::ranges::count(kFormControls, element.name) > 0;
    if (isField && !attr.Contains("v-model") && !attr.Contains("v-bind:value")) {
      attr.Set("v-bind:value", fmt::format("{}.{}", PageTemplate::kModel, name));
      // The page gets the new value before the element's own code runs, so a handler called there
      // finds it.
      attr.Set("onchange", fmt::format("{}('{}',(...));{}", PageTemplate::kSetPageValue, name,
                                       attr["onchange"].TextOr()));
    }
    if (isField || element.name == "button") {
      const bool isEditor = element.name == "input" || element.name == "textarea";
      const std::string flag = isEditor ? "readonly" : "disabled";
      // An own binding is used first; failing that, the mere presence of the attribute counts as
      // true, whatever its value.
      const std::string own = attr["v-bind:" + flag].TextOr(attr.Contains(flag) ? "true" : "false");
      attr.Set("v-bind:" + flag, fmt::format("{}('{}', {})", PageTemplate::kIsDisabled, name, own));
    }
  }

  const Pattern identifier_{"^[%a_][%w_]*$"};
  const Pattern call_{"^%s*([%a_][%w_]*)%("};
  const Pattern plainList_{"%sin%s+%w+%s*$"};
  const Pattern parameter_{"%${([%a_][%w_]*)}"};
  std::vector<xml::Node> includedStyles_;
  std::set<std::string> handlers_;
};

}  // namespace

Result<PageTemplate> PageTemplate::Load(const host::Page& page) {
  const std::string& markup = page.Params().markup;
  // Markup given with the page is used as it is, with no file read and no look for an English
  // variant.
  auto document =
      markup.empty() ? ParseResource(LocalisedPath(page.TemplatePath())) : xml::Parse(markup);
  if (!document) return document.GetError();
  return Preparer().Prepare(*std::move(document));
}

}  // namespace tovimar::app
