// The resource set: every named image of every screen, all from the pack "pint". The table below
// is the one place that lists them, in the order they are constructed: name, kind, and whether the
// image stays loaded all the time or only while the menus are open.
#pragma once

class PackLibrary;
class Picture;
class GlassPicture;
class Animation;

#define TESSARO_RESOURCES(X)          \
  X(exitfon, GlassPicture, Menu)      \
  X(exitcancel, Animation, Menu)      \
  X(exityes, Animation, Menu)         \
  X(exitno, Animation, Menu)          \
  X(r_fon, GlassPicture, Menu)        \
  X(r_save, Animation, Menu)          \
  X(r_discard, Animation, Menu)       \
  X(r_cancel, Animation, Menu)        \
  X(rf, Picture, Always)              \
  X(lf, Picture, Always)              \
  X(bf, Picture, Always)              \
  X(tf, Picture, Always)              \
  X(knopka, Animation, Always)        \
  X(mainfon, Picture, Always)         \
  X(k_exit, Animation, Menu)          \
  X(k_help, Animation, Menu)          \
  X(k_open, Animation, Menu)          \
  X(k_new, Animation, Menu)           \
  X(k_info, Animation, Menu)          \
  X(k_save, Animation, Menu)          \
  X(l_fon, GlassPicture, Menu)        \
  X(l_pointer, GlassPicture, Menu)    \
  X(l_cancel, Animation, Menu)        \
  X(l_load, Animation, Menu)          \
  X(l_pointer_d, Animation, Menu)     \
  X(l_pointer_u, Animation, Menu)     \
  X(n_fon, GlassPicture, Menu)        \
  X(n_pointer, GlassPicture, Menu)    \
  X(n_cancel, Animation, Menu)        \
  X(n_open, Animation, Menu)          \
  X(n_pointer_d, Animation, Menu)     \
  X(n_pointer_u, Animation, Menu)     \
  X(n_opt, Animation, Menu)           \
  X(s_cancel, Animation, Menu)        \
  X(s_save, Animation, Menu)          \
  X(s_fon, GlassPicture, Menu)        \
  X(opt_fon, GlassPicture, Menu)      \
  X(opt_galr, GlassPicture, Menu)     \
  X(opt_galj, GlassPicture, Menu)     \
  X(inf_joke, GlassPicture, Menu)     \
  X(inf_rot, GlassPicture, Menu)      \
  X(opt_win, GlassPicture, Menu)      \
  X(inf_win, GlassPicture, Menu)      \
  X(opt_join, GlassPicture, Menu)     \
  X(opt_rotate, GlassPicture, Menu)   \
  X(opt_rotateN, GlassPicture, Menu)  \
  X(optt, GlassPicture, Menu)         \
  X(info, GlassPicture, Menu)         \
  X(opt_exit, Animation, Menu)        \
  X(opt_pazl, Animation, Menu)        \
  X(opt_tabl, GlassPicture, Menu)     \
  X(opt_galt, GlassPicture, Menu)     \
  X(opt_lbox, GlassPicture, Menu)     \
  X(u_easy, GlassPicture, Always)     \
  X(u_master, GlassPicture, Always)   \
  X(u_expert, GlassPicture, Always)   \
  X(h_exit, Animation, Menu)          \
  X(h_fon, GlassPicture, Menu)        \
  X(h_up, Animation, Menu)            \
  X(h_down, Animation, Menu)          \
  X(h_point, GlassPicture, Menu)

struct ResourceSet {
#define TESSARO_DECLARE_RESOURCE(name, kind, when) kind* name = nullptr;
  TESSARO_RESOURCES(TESSARO_DECLARE_RESOURCE)
#undef TESSARO_DECLARE_RESOURCE

  // Constructs every object of the table (unloaded) on `packs`; an object that cannot be made
  // stays null.
  void Construct(PackLibrary* packs);
  // Deletes every object.
  void Destroy();
  // Loads or unloads the images marked Menu.
  void LoadMenuImages();
  void UnloadMenuImages();
};

// The name of the pack all of them come from.
constexpr const char* kResourcePack = "pint";
