#pragma once
// What the rating prompts call on the title screen when they close (dynamic_cast on below()).
class TitleHooks {
 public:
  virtual ~TitleHooks() = default;
  virtual void askforReview() = 0;
  virtual void donotaskforReview() = 0;
};
