// The file loaders: an interface that reads one kind of file into a chip model, their common
// base, and the registry that picks a loader by the file's extension. The registry holds one
// prototype per loader class; a look-up hands out that prototype with the file name written
// into it, so two look-ups share one object per class.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qvx {

class TVirtualChip;

class IFileLoader {
public:
    virtual ~IFileLoader() = default;
    // Loads the file into Chip; an empty Error means success.
    virtual void LoadInto(TVirtualChip &Chip, std::string &Error) = 0;
    // Appends the extensions handled, each with its leading dot, in upper case.
    virtual void GetExtensions(std::vector<std::string> &List) const = 0;
    // A new loader of the same class for the current file name.
    virtual std::shared_ptr<IFileLoader> CreateLoader() const = 0;
    virtual void SetFileName(const std::string &Name) = 0;
    virtual std::string GetFileName() const = 0;
};

class TFileLoaderBase : public IFileLoader {
public:
    explicit TFileLoaderBase(std::string Name) : FileName(std::move(Name)) {}
    void SetFileName(const std::string &Name) override { FileName = Name; }
    std::string GetFileName() const override { return FileName; }

protected:
    std::string FileName;
};

class TGetFileLoader {
public:
    void RegisterLoader(std::shared_ptr<IFileLoader> Loader);
    // The first registered loader that handles the extension of FileName (compared without
    // regard to case), given FileName; null when none does or the name has no extension.
    std::shared_ptr<IFileLoader> FindLoader(const std::string &FileName);
    // Releases the prototypes.
    void Clear() { m_loaders.clear(); }

private:
    std::vector<std::shared_ptr<IFileLoader>> m_loaders;
};

// The running driver's registry.
TGetFileLoader &GetFileLoaders();

// The extension of a '/'-separated file name, from the last dot of its last part and with the
// dot; empty when that part has no dot.
std::string FileExtension(const std::string &FileName);
// The file name without its folder.
std::string FileNameOnly(const std::string &FileName);

} // namespace qvx
