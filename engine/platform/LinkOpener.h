#pragma once
// Opening links (store pages, web pages) through the platform. Game code reaches it as a world
// service: world.service<engine::LinkOpener>().open("market://details?id=...").

#include <string>
#include <vector>

namespace engine {

class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // Asks the platform to open the link. Returns false when the request itself failed; true
    // does not promise that anything opened it.
    virtual bool open(const std::string& url) = 0;
    bool openLink(const std::string& url) { return open(url); }  // the same, by its longer name
};

// Hands links to the desktop through SDL_OpenURL, logging each one: SDL reports success even when
// nothing on the machine handles the link, so the log is the record of what was asked.
class SdlLinkOpener : public LinkOpener {
  public:
    bool open(const std::string& url) override;
};

// Keeps the links instead of opening them: headless runs and tests.
class RecordingLinkOpener : public LinkOpener {
  public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& links() const { return links_; }

  private:
    std::vector<std::string> links_;
};

}  // namespace engine
