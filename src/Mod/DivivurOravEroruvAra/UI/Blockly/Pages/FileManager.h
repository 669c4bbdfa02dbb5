#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::blockly {

class Blockly;

/// One workspace file of a folder. A record with a text is never read from disk again.
struct WorkspaceFile {
  std::string filename;
  std::string filepath;
  std::optional<std::string> text;
};

/// The workspace files of one folder, by default the "blockly" folder of the open world: lists,
/// creates, deletes, loads and saves them, and loads the current one into a block editor. One for
/// the process (`Instance`); scripts reach it as the page global `FileManager`.
class FileManager final : public Object {
 public:
  static std::shared_ptr<FileManager> Instance();

  /// The "blockly" folder of the world open now, in canonical form.
  static std::string GetDefaultDirectory();

  /// The first call only: takes the editor, creates the default folder and lists it. True then.
  bool Init(Blockly* blockly);
  /// Null for a listed name, or one that `ui::RefuseFileName` refuses. Writes nothing to disk.
  const WorkspaceFile* NewFile(std::string filename);
  void DeleteFile(const std::string& filename);
  void EditFile(const std::string& filename);
  /// None lists the default folder. The folder that is current already is not read again.
  void SwitchDirectory(std::optional<std::string> directory = std::nullopt);
  const WorkspaceFile* GetDefaultFile() const;
  void EditDefaultFile() { EditFile(DefaultFileName); }
  /// The names, in order.
  List GetFileList() const;
  /// Writes the current file with `text`, or with the text it holds. False when there is no
  /// current record or the write failed; a record never read nor given a text writes nothing.
  bool Save(std::optional<std::string> text = std::nullopt);
  /// The current file's text without a name; "" for a name without a record.
  std::string Load(std::optional<std::string> filename = std::nullopt);
  void LoadAll();
  void Each(const std::function<void(const WorkspaceFile&)>& callback) const;
  /// Opens the file-manager page for `blockly`.
  void Show(Blockly* blockly);

  Blockly* GetBlockly() const;
  void SetBlockly(Blockly* blockly);

  std::string Directory;
  std::string FileName;
  std::string DefaultFileName = "index.xml";

  /// Describes the manager to the state's scripts, once.
  static void Describe();

 private:
  std::map<std::string, WorkspaceFile, std::less<>> files_;
  std::weak_ptr<void> blocklyOwner_;
  Blockly* blockly_ = nullptr;
  bool inited_ = false;
};

}  // namespace tovimar::ruz::blockly
