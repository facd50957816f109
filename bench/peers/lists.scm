;; Rounds of build, map (+1) and fold (+) over a list of a million
;; integers, with the implementation's own map and fold.
(include "prelude.scm")

(cond-expand
  (chicken (define (sum-list l) (foldl + 0 l)))
  (gambit (define (sum-list l) (fold + 0 l))))

(define (build i acc) (if (< i 0) acc (build (- i 1) (cons i acc))))

(define (list-rounds k last)
  (if (= k 0)
      last
      (list-rounds (- k 1) (sum-list (map (lambda (x) (+ x 1)) (build 999999 '()))))))

(print-answer (list-rounds (workload-size 20) 0))
