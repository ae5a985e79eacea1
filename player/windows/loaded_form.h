// A window loaded from its form on demand. It exists from the load until the user closes it;
// loading it while it is open only brings it to the front. Code that owns handlers of the window
// registers a binder, which binds them to the controls of each new load before window_loaded.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavu {

// `Form` is a struct of the window's controls with a `window` member (a ui::FormWindow*).
template <class Form>
class LoadedForm {
 public:
  using Binder = std::function<void(Form&)>;

  // The open window's controls, or null while the window is closed.
  Form* get() const { return form_.get(); }

  void add_binder(Binder binder) { binders_.push_back(std::move(binder)); }

  // Creates the window and its controls with `build` (nothing happens yet), binds the handlers,
  // then raises window_loaded and the first window_resized and shows the window.
  Form& load(Form (*build)()) {
    if (form_) {
      form_->window->bring_to_front();
      return *form_;
    }
    form_ = std::make_unique<Form>(build());
    QObject::connect(form_->window, &QObject::destroyed, [this] { form_.reset(); });
    for (const Binder& bind : binders_) bind(*form_);
    form_->window->finish_load();
    return *form_;
  }

 private:
  std::unique_ptr<Form> form_;
  std::vector<Binder> binders_;
};

}  // namespace tavu
